#include "support/tracked_object.h"

#include <windows.h>

#include <mutex>
#include <set>

#include "support/double_log.h"

namespace velora::e2e {
namespace {

std::mutex registry_mutex;
std::set<TrackedObject*>& registry() {
    static auto* objects = new std::set<TrackedObject*>();  // outlives every object, even at exit
    return *objects;
}
std::atomic<int> next_number{1};

std::string describe(const TrackedObject& o) {
    return std::string(o.class_name()) + "#" + std::to_string(o.number()) + "(" + o.key() + ")";
}

}  // namespace

TrackedObject::TrackedObject(const char* class_name, std::string key)
    : class_name_(class_name), key_(std::move(key)), number_(next_number++) {
    {
        std::lock_guard lock(registry_mutex);
        registry().insert(this);
    }
    log_event("new", field("object", describe(*this)));
}

TrackedObject::~TrackedObject() {
    {
        std::lock_guard lock(registry_mutex);
        registry().erase(this);
    }
    log_event("free", field("object", describe(*this)));
}

ULONG TrackedObject::release() {
    const ULONG left = --refs_;
    if (left == 0) {
        delete this;
    }
    return left;
}

void TrackedObject::take_own_ref() {
    ++own_refs_;
    add_ref();
}

void TrackedObject::drop_own_ref() {
    --own_refs_;
    release();
}

LiveReport live_report() {
    LiveReport report;
    // At process exit another thread may have died holding the lock; read without it then.
    std::unique_lock lock(registry_mutex, std::try_to_lock);
    for (int i = 0; i < 50 && !lock.owns_lock(); ++i) {
        Sleep(1);
        lock.try_lock();
    }
    for (TrackedObject* o : registry()) {
        ++report.alive;
        if (o->program_refs() > 0) {
            ++report.held;
            if (!report.list.empty()) {
                report.list += ',';
            }
            report.list += describe(*o);
        }
    }
    return report;
}

void log_live_objects(const char* event) {
    const LiveReport report = live_report();
    log_event(event, field("held", std::to_string(report.held)) + " " +
                         field("alive", std::to_string(report.alive)) + " " + field("objects", report.list));
}

bool no_live_objects() {
    std::lock_guard lock(registry_mutex);
    return registry().empty();
}

}  // namespace velora::e2e
