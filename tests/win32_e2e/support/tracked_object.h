// Reference counting for the objects a double hands out, with a registry of the live ones so the
// double can tell, at any time and when it is unloaded, which of its objects someone still holds.
// Every object logs "new" and "free" with its class, number and the scenario key it serves.
// References the double keeps for itself (an operation queued for later completion) are counted
// apart: "held" in a report means held by the program.
#pragma once

#include <unknwn.h>

#include <atomic>
#include <string>

namespace velora::e2e {

class TrackedObject {
  public:
    TrackedObject(const TrackedObject&) = delete;
    TrackedObject& operator=(const TrackedObject&) = delete;

    ULONG add_ref() { return ++refs_; }
    ULONG release();
    // A reference the double keeps for itself; drop_own_ref gives it back.
    void take_own_ref();
    void drop_own_ref();

    const char* class_name() const { return class_name_; }
    const std::string& key() const { return key_; }
    int number() const { return number_; }
    // References beyond the double's own.
    long program_refs() const {
        return static_cast<long>(refs_.load()) - static_cast<long>(own_refs_.load());
    }

  protected:
    TrackedObject(const char* class_name, std::string key);
    virtual ~TrackedObject();

  private:
    std::atomic<ULONG> refs_{1};
    std::atomic<ULONG> own_refs_{0};
    const char* class_name_;
    std::string key_;
    int number_;
};

// How many objects the program still holds, and a list "Class#n(key) ..." of them.
struct LiveReport {
    int held = 0;
    int alive = 0;
    std::string list;
};
LiveReport live_report();

// Logs the report under `event`; DllMain calls it at unload and at process exit.
void log_live_objects(const char* event);

// For DllCanUnloadNow: no object alive at all.
bool no_live_objects();

// The IUnknown methods of a class deriving from TrackedObject and one or more interfaces.
#define VELORA_E2E_REFCOUNT                               \
    ULONG STDMETHODCALLTYPE AddRef() noexcept override {  \
        return add_ref();                                 \
    }                                                     \
    ULONG STDMETHODCALLTYPE Release() noexcept override { \
        return release();                                 \
    }

}  // namespace velora::e2e
