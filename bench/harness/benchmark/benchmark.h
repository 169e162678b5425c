// A small stand-in for the part of Google Benchmark's interface that the benchmarks in bench/ use,
// for builds that have no Google Benchmark library: Debian packages it for Linux only, so the
// Windows cross build runs the same benchmark sources through this header (and
// benchmark_main.cpp, which provides main). What it offers:
//   - State: the `for (auto _ : state)` loop, range(i), PauseTiming / ResumeTiming, counters,
//     SetLabel, iterations();
//   - registration: BENCHMARK(fn) with Arg, Args, ArgName, ArgNames, Range, DenseRange, Unit,
//     Iterations, MinTime, Repetitions, UseRealTime;
//   - DoNotOptimize and ClobberMemory, as the library defines them for GCC and Clang;
//   - the flags --benchmark_filter (a regular expression searched in the name),
//     --benchmark_repetitions, --benchmark_min_time (seconds, an "s" after the figure allowed),
//     --benchmark_report_aggregates_only and --benchmark_display_aggregates_only,
//     --benchmark_format=console|csv and --benchmark_list_tests;
//   - the console report of the library: one row per run, or with repetitions the _mean, _median,
//     _stddev and _cv rows (counters aggregated the same way), times in the benchmark's unit.
// The iteration count is found as the library finds it (grown until a run lasts the minimum time)
// and kept for the further repetitions. Times are the steady clock's while the timer runs; CPU is
// the calling thread's CPU time over the same spans. On Windows a thread's CPU time advances by
// scheduler ticks (and under Wine each reading is a server round trip), so there the CPU figure of
// a benchmark that pauses its timer is left out ("n/a") rather than summed from ticks.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <time.h>
#endif

namespace benchmark {

// The order carries no meaning, but unit_name and in_unit each test three of the values and treat
// whatever remains as nanoseconds, so a new unit has to be added to both.
enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

// The empty asm emits no instruction but claims to read the value, so the compiler has to compute
// it. The memory clobber also makes stores made before this point count as observed.
template <class T>
inline __attribute__((always_inline)) void DoNotOptimize(T const& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

// Chosen for a modifiable lvalue. The value is an in-out operand here, so the compiler must also
// assume that it changed and cannot carry what it knew about it into the next iteration.
template <class T>
inline __attribute__((always_inline)) void DoNotOptimize(T& value) {
#if defined(__clang__)
    asm volatile("" : "+r,m"(value) : : "memory");
#else
    asm volatile("" : "+m,r"(value) : : "memory");
#endif
}

// Makes the compiler assume that all reachable memory is read and written here, so pending stores
// are carried out and later loads are done afresh.
inline __attribute__((always_inline)) void ClobberMemory() {
    asm volatile("" : : : "memory");
}

// A user counter: a value shown beside the timing (aggregated over repetitions like the times).
class Counter {
  public:
    // The implicit conversion lets a benchmark write state.counters["x"] = 3.0, and the default of
    // 0.0 is what the map's operator[] needs to create a missing entry.
    Counter(double v = 0.0) : value(v) {}  // NOLINT: assigned from plain numbers, as in the library
    operator double() const { return value; }
    double value;
};

using UserCounters = std::map<std::string, Counter>;

namespace internal {

// The calling thread's CPU time, in seconds.
inline double thread_cpu_seconds() {
#ifdef _WIN32
    // GetThreadTimes fills all four values; only kernel and user time enter the sum.
    FILETIME created, exited, kernel, user;
    if (GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user) == 0) {
        return 0.0;
    }
    // A FILETIME is a 64-bit count of 100 ns units split into two halves. The high half is widened
    // before the shift, and 10,000,000 units times 1e-7 give 1 second.
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7;
#else
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
#endif
}

// The clock's starting point is arbitrary, so only the difference of two readings means anything.
// A steady clock does not jump when the system time is set.
inline double real_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace internal

// One run of a benchmark function. The loop starts the clock in begin() or on the first
// KeepRunning() and stops it when the iterations run out; code before and after the loop is
// therefore not timed. The runner reads the sums, label, counters and error once the function has
// returned.
class State {
  public:
    // What the loop variable `_` holds. The attribute on the type keeps the compiler from warning
    // that the variable is unused.
    struct __attribute__((unused)) Value {};

    // Counts down its own copy of the iteration count, so a step of the loop costs one decrement
    // and one comparison with zero.
    class Iterator {
      public:
        Iterator() = default;
        explicit Iterator(State* state) : state_(state), left_(state->max_iterations_) {}
        Value operator*() const { return {}; }
        Iterator& operator++() {
            --left_;
            return *this;
        }
        // The end iterator is ignored, since the count alone decides. The comparison that ends the
        // loop also stops the clock, before any code behind the loop runs; a loop left by break
        // does not get here.
        bool operator!=(const Iterator&) const {
            if (left_ != 0) [[likely]] {
                return true;
            }
            state_->finish();
            return false;
        }

      private:
        State* state_ = nullptr;
        std::int64_t left_ = 0;
    };

    State(std::vector<std::int64_t> ranges, std::int64_t iterations)
        : ranges_(std::move(ranges)), max_iterations_(iterations) {}

    // The clock starts before the iterator is built. With a count of 0 the first comparison
    // finishes the run at once and the body is not entered.
    Iterator begin() {
        start();
        return Iterator(this);
    }
    Iterator end() { return Iterator(); }

    // The older loop form: true while iterations are left.
    bool KeepRunning() {
        // The first call does what begin() does for the range loop: it starts the clock and loads
        // the countdown.
        if (!started_) {
            start();
            kept_ = max_iterations_;
        }
        // With a count of 3 the calls see 3, 2 and 1 and return true; the fourth sees 0 and
        // finishes.
        if (kept_-- > 0) {
            return true;
        }
        finish();
        return false;
    }

    // An argument that was not registered reads as 0 rather than out of bounds.
    std::int64_t range(std::size_t i = 0) const { return i < ranges_.size() ? ranges_[i] : 0; }
    // Stays 0 until the loop has run to its end, so rates derived from it belong after the loop.
    std::int64_t iterations() const { return finished_ ? max_iterations_ : 0; }
    std::int64_t max_iterations() const { return max_iterations_; }

    // Adds the span since the last resume to the sums. Without a running clock it does nothing, so
    // a second pause in a row does not count a span twice.
    void PauseTiming() {
        if (running_) {
            // Real time is read first here and last in ResumeTiming, so the cost of reading the
            // CPU clock stays out of the real time.
            real_ += internal::real_seconds() - real_from_;
            // Only a pause inside the loop sets the mark; the final stop comes through here too,
            // with finished_loop_ already set.
            if (!finished_loop_) {
                paused_ = true;
            }
            // Without per-span readings an unpaused run takes one CPU reading at the start and one
            // at the end. After the first pause no more are taken, since cpu_seconds_run then
            // returns NaN.
            if (kCpuPerSpan || !paused_) {
                cpu_ += internal::thread_cpu_seconds() - cpu_from_;
            }
            running_ = false;
        }
    }
    void ResumeTiming() {
        if (!running_) {
            if (kCpuPerSpan || !paused_) {
                cpu_from_ = internal::thread_cpu_seconds();
            }
            real_from_ = internal::real_seconds();
            running_ = true;
        }
    }

    void SetLabel(const std::string& label) { label_ = label; }
    // Called before the loop, it sets the count to 0 and so keeps the body from running. The text
    // is never empty for a null message, because the runner takes a non-empty error as the sign of
    // failure.
    void SkipWithError(const char* message) {
        error_ = message != nullptr ? message : "error";
        max_iterations_ = 0;
    }

    UserCounters counters;

    // For the runner.
    double real_seconds_run() const { return real_; }
    // NaN where the CPU time cannot be told (see above).
    double cpu_seconds_run() const { return kCpuPerSpan || !paused_ ? cpu_ : std::nan(""); }
    const std::string& label() const { return label_; }
    const std::string& error() const { return error_; }

  private:
    void start() {
        started_ = true;
        ResumeTiming();
    }
    // Stops the clock once. finished_loop_ has to be set before PauseTiming, or the final stop
    // would count as a pause and, where CPU time is not summed per span, turn every CPU figure
    // into NaN.
    void finish() {
        if (!finished_) {
            finished_loop_ = true;
            PauseTiming();
            finished_ = true;
        }
    }

#ifdef _WIN32
    // False means that CPU time is taken only over a whole unpaused loop, true that it is summed
    // over the spans between pauses.
    static constexpr bool kCpuPerSpan = false;
#else
    static constexpr bool kCpuPerSpan = true;
#endif

    std::vector<std::int64_t> ranges_;
    std::int64_t max_iterations_;
    // Iterations left for KeepRunning; the range loop counts in its iterator instead.
    std::int64_t kept_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool running_ = false;
    bool paused_ = false;
    bool finished_loop_ = false;
    // Readings at the last resume, valid only while running_ is true; real_ and cpu_ hold the
    // finished spans, all in seconds.
    double real_from_ = 0.0;
    double cpu_from_ = 0.0;
    double real_ = 0.0;
    double cpu_ = 0.0;
    std::string label_;
    std::string error_;
};

namespace internal {

using Function = void (*)(State&);

// The registration of one benchmark function. The setters return the object itself so that they
// can be chained behind BENCHMARK(fn); each argument list added makes one instance that is run and
// reported by itself.
class Benchmark {
  public:
    Benchmark(const char* name, Function fn) : name_(name), fn_(fn) {}

    Benchmark* Arg(std::int64_t x) { return Args({x}); }
    Benchmark* Args(const std::vector<std::int64_t>& args) {
        args_.push_back(args);
        return this;
    }
    Benchmark* ArgName(const std::string& name) { return ArgNames({name}); }
    Benchmark* ArgNames(const std::vector<std::string>& names) {
        arg_names_ = names;
        return this;
    }
    // lo, the powers of 8 between, hi: the library's default multiplier.
    Benchmark* Range(std::int64_t lo, std::int64_t hi) {
        // Range(1, 100) registers 1, 8, 64 and 100. The powers start from 1 and not from lo, so
        // Range(5, 100) gives 5, 8, 64 and 100.
        Arg(lo);
        for (std::int64_t v = 1; v < hi; v *= 8) {
            if (v > lo) {
                Arg(v);
            }
        }
        // With lo equal to hi the single value is already registered and must not run twice.
        if (hi != lo) {
            Arg(hi);
        }
        return this;
    }
    Benchmark* DenseRange(std::int64_t lo, std::int64_t hi, std::int64_t step = 1) {
        // A step of 0 or less is raised to 1, as the loop would otherwise not advance.
        // DenseRange(0, 6, 3) registers 0, 3 and 6.
        for (std::int64_t v = lo; v <= hi; v += std::max<std::int64_t>(step, 1)) {
            Arg(v);
        }
        return this;
    }
    Benchmark* Unit(TimeUnit unit) {
        unit_ = unit;
        return this;
    }
    Benchmark* Iterations(std::int64_t n) {
        iterations_ = n;
        return this;
    }
    Benchmark* MinTime(double seconds) {
        min_time_ = seconds;
        return this;
    }
    Benchmark* Repetitions(int n) {
        repetitions_ = n;
        return this;
    }
    Benchmark* UseRealTime() { return this; }  // the iteration count already follows real time

    const std::string& name() const { return name_; }
    Function function() const { return fn_; }
    const std::vector<std::vector<std::int64_t>>& args() const { return args_; }
    const std::vector<std::string>& arg_names() const { return arg_names_; }
    TimeUnit unit() const { return unit_; }
    std::int64_t fixed_iterations() const { return iterations_; }
    double min_time() const { return min_time_; }
    int repetitions() const { return repetitions_; }

  private:
    std::string name_;
    Function fn_;
    std::vector<std::vector<std::int64_t>> args_;
    std::vector<std::string> arg_names_;
    TimeUnit unit_ = kNanosecond;
    // Zero in this and the next two fields means not set: run_timed then searches for a count, and
    // the minimum time and the repetitions come from the options.
    std::int64_t iterations_ = 0;
    double min_time_ = 0.0;
    int repetitions_ = 0;
};

// A local static is built on first use, so registrations made by static initialisers of several
// source files work in whatever order those run.
inline std::vector<std::unique_ptr<Benchmark>>& registry() {
    static std::vector<std::unique_ptr<Benchmark>> all;
    return all;
}

// The registry takes ownership. The returned pointer stays valid while the vector grows, because
// only the unique_ptrs move, and the chained setters work on it.
inline Benchmark* RegisterBenchmarkInternal(Benchmark* b) {
    registry().emplace_back(b);
    return b;
}

// Settings from the command line. The default filter matches any non-empty name, and min_time is
// in seconds; a benchmark's own minimum time or repetitions take precedence.
struct Options {
    std::string filter = ".";
    int repetitions = 1;
    double min_time = 0.5;
    bool aggregates_only = false;
    bool csv = false;
    bool list = false;
};

inline Options& options() {
    static Options o;
    return o;
}

// One timed run: the figures per iteration in seconds.
struct Run {
    std::string name;
    std::int64_t iterations = 0;
    // Seconds per iteration, except in a _cv row, where real and cpu are plain ratios; cpu may be
    // NaN.
    double real = 0.0;
    double cpu = 0.0;
    UserCounters counters;
    std::string label;
    std::string error;
    TimeUnit unit = kNanosecond;
    bool aggregate = false;
};

inline const char* unit_name(TimeUnit u) {
    return u == kSecond ? "s" : u == kMillisecond ? "ms" : u == kMicrosecond ? "us" : "ns";
}

// 0.0025 seconds become 2.5 in milliseconds and 2500 in microseconds.
inline double in_unit(double seconds, TimeUnit u) {
    return seconds * (u == kSecond ? 1.0 : u == kMillisecond ? 1e3 : u == kMicrosecond ? 1e6 : 1e9);
}

inline void print_header() {
    if (options().csv) {
        std::printf("name,iterations,real_time,cpu_time,time_unit,label,error_message,counters\n");
        return;
    }
    const std::string rule(100, '-');
    std::printf("%s\n%-50s %14s %14s %12s UserCounters...\n%s\n", rule.c_str(), "Benchmark", "Time", "CPU",
                "Iterations", rule.c_str());
}

inline void print_run(const Run& r) {
    std::string counters;
    for (const auto& [name, counter] : r.counters) {
        char buf[96];
        // Each counter is formatted into a fixed buffer, so a very long name is cut off rather
        // than written past the end. Pairs are separated by a space and come in name order, as the
        // map keeps them.
        std::snprintf(buf, sizeof buf, "%s%s=%g", counters.empty() ? "" : " ", name.c_str(), counter.value);
        counters += buf;
    }
    // A coefficient of variation has no unit. It is recognised by the end of the row's name, then
    // printed as a percentage on the console and as the bare ratio with an empty unit in CSV.
    const bool cv = r.name.size() > 3 && r.name.compare(r.name.size() - 3, 3, "_cv") == 0;
    if (options().csv) {
        std::printf("\"%s\",%lld,%g,%g,%s,\"%s\",\"%s\",\"%s\"\n", r.name.c_str(),
                    static_cast<long long>(r.iterations), cv ? r.real : in_unit(r.real, r.unit),
                    cv ? r.cpu : in_unit(r.cpu, r.unit), cv ? "" : unit_name(r.unit), r.label.c_str(),
                    r.error.c_str(), counters.c_str());
        return;
    }
    if (!r.error.empty()) {
        std::printf("%-50s ERROR OCCURRED: '%s'\n", r.name.c_str(), r.error.c_str());
        return;
    }
    // Stays "n/a" when the CPU time is NaN.
    char cpu[32] = "n/a";
    if (!std::isnan(r.cpu)) {
        if (cv) {
            std::snprintf(cpu, sizeof cpu, "%.2f %%", r.cpu * 100.0);
        } else {
            std::snprintf(cpu, sizeof cpu, "%.3f %s", in_unit(r.cpu, r.unit), unit_name(r.unit));
        }
    }
    if (cv) {
        std::printf("%-50s %13.2f %% %14s %12lld %s %s\n", r.name.c_str(), r.real * 100.0, cpu,
                    static_cast<long long>(r.iterations), counters.c_str(), r.label.c_str());
    } else {
        std::printf("%-50s %11.3f %-2s %14s %12lld %s %s\n", r.name.c_str(), in_unit(r.real, r.unit),
                    unit_name(r.unit), cpu, static_cast<long long>(r.iterations), counters.c_str(),
                    r.label.c_str());
    }
    std::fflush(stdout);
}

// Runs the function once with a fresh State and divides the summed times by the iteration count.
// Label and counters are copied after the function returns, so it may set them behind its loop.
inline Run run_once(const Benchmark& b, const std::string& name, const std::vector<std::int64_t>& args,
                    std::int64_t iterations) {
    State state(args, iterations);
    b.function()(state);
    Run r;
    r.name = name;
    r.unit = b.unit();
    r.iterations = iterations;
    r.label = state.label();
    r.error = state.error();
    r.counters = state.counters;
    if (iterations > 0) {
        r.real = state.real_seconds_run() / static_cast<double>(iterations);
        r.cpu = state.cpu_seconds_run() / static_cast<double>(iterations);
    }
    return r;
}

// The library's search for an iteration count: from one iteration, grown until a run lasts the
// minimum time (by at most ten times a step), at most 10^9.
inline Run run_timed(const Benchmark& b, const std::string& name, const std::vector<std::int64_t>& args,
                     std::int64_t& iterations) {
    const double min_time = b.min_time() > 0.0 ? b.min_time() : options().min_time;
    // A count is already known, either fixed by Iterations() or found by an earlier repetition, so
    // there is nothing to search for.
    if (iterations > 0) {
        return run_once(b, name, args, iterations);
    }
    std::int64_t n = 1;
    constexpr std::int64_t kMaxIterations = 1000000000;
    for (;;) {
        Run r = run_once(b, name, args, n);
        // Back from time per iteration to the length of the whole run, which is what the minimum
        // time is compared with.
        const double seconds = r.real * static_cast<double>(n);
        // An error ends the search too, since a failed run would not get longer with more
        // iterations. The count goes back through the reference for the next repetitions.
        if (!r.error.empty() || seconds >= min_time || n >= kMaxIterations) {
            iterations = n;
            return r;
        }
        // Aims 40 % past the minimum so that the next run is likely to be long enough: with 0.5 s
        // wanted and 0.1 s measured, the multiplier is 0.7 / 0.1 = 7. The lower bound avoids a
        // division by zero.
        double multiplier = min_time * 1.4 / std::max(seconds, 1e-9);
        // A run under a tenth of the minimum is too short to extrapolate from. If one iteration
        // took 1 us, the formula would ask for 700,000 iterations; the limit makes it 10.
        if (seconds / min_time <= 0.1) {
            multiplier = std::min(multiplier, 10.0);
        }
        if (multiplier <= 1.0) {
            multiplier = 2.0;
        }
        // At least one more iteration than before, so the search always advances. The upper limit
        // is applied while the value is still a double, before the conversion to an integer.
        const double next = std::max(multiplier * static_cast<double>(n), static_cast<double>(n + 1));
        n = static_cast<std::int64_t>(std::min(next, static_cast<double>(kMaxIterations)));
    }
}

// Condenses the repetitions of one instance into four rows. The list must not be empty, since
// name, unit, label and the set of counters come from its first run.
inline std::vector<Run> aggregates(const std::vector<Run>& runs) {
    // Returns mean, median, standard deviation and coefficient of variation, in the order of the
    // suffixes below. Values of 1, 2 and 3 give 2, 2, 1 and 0.5.
    const auto stat = [&](auto get) {
        std::vector<double> v;
        for (const Run& r : runs) {
            v.push_back(get(r));
            // One NaN makes all four figures NaN. It has to be caught before the sort, which needs
            // values that can be ordered.
            if (std::isnan(v.back())) {
                return std::vector<double>(4, v.back());
            }
        }
        std::sort(v.begin(), v.end());
        double sum = 0.0;
        for (double x : v) {
            sum += x;
        }
        const double mean = sum / static_cast<double>(v.size());
        const std::size_t n = v.size();
        // An even number of values has two middle ones, which are averaged: 1, 2, 4 and 5 give 3.
        const double median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
        double sq = 0.0;
        for (double x : v) {
            sq += (x - mean) * (x - mean);
        }
        // The sample deviation divides by n - 1, so a single value gets 0 instead of a division by
        // zero.
        const double stddev = n > 1 ? std::sqrt(sq / static_cast<double>(n - 1)) : 0.0;
        const double cv = mean != 0.0 ? stddev / mean : 0.0;
        return std::vector<double>{mean, median, stddev, cv};
    };
    const auto real = stat([](const Run& r) { return r.real; });
    const auto cpu = stat([](const Run& r) { return r.cpu; });
    std::map<std::string, std::vector<double>> counters;
    for (const auto& [key, value] : runs.front().counters) {
        (void)value;
        // A counter that a later run did not set enters as 0.
        counters[key] = stat([&key](const Run& r) {
            const auto it = r.counters.find(key);
            return it != r.counters.end() ? it->second.value : 0.0;
        });
    }
    const char* suffix[] = {"_mean", "_median", "_stddev", "_cv"};
    std::vector<Run> out;
    for (int i = 0; i < 4; ++i) {
        Run a;
        a.name = runs.front().name + suffix[i];
        a.unit = runs.front().unit;
        // In an aggregate row the iterations column shows the number of repetitions.
        a.iterations = static_cast<std::int64_t>(runs.size());
        a.real = real[static_cast<std::size_t>(i)];
        a.cpu = cpu[static_cast<std::size_t>(i)];
        a.label = runs.front().label;
        a.aggregate = true;
        for (const auto& [key, values] : counters) {
            a.counters[key] = values[static_cast<std::size_t>(i)];
        }
        out.push_back(std::move(a));
    }
    return out;
}

// Builds the name that the filter searches and the report shows, such as BM_Poll/scale:4, or
// BM_DominantHue/48 where the argument has no name.
inline std::string instance_name(const Benchmark& b, const std::vector<std::int64_t>& args) {
    std::string name = b.name();
    for (std::size_t i = 0; i < args.size(); ++i) {
        name += "/";
        if (i < b.arg_names().size() && !b.arg_names()[i].empty()) {
            name += b.arg_names()[i] + ":";
        }
        name += std::to_string(args[i]);
    }
    return name;
}

inline bool parse_flag(const char* arg, const char* flag, std::string& value) {
    const std::size_t n = std::strlen(flag);
    // The flag has to be followed directly by "=", so a longer flag with the same beginning does
    // not match. On false the value is left untouched.
    if (std::strncmp(arg, flag, n) != 0 || arg[n] != '=') {
        return false;
    }
    value = arg + n + 1;
    return true;
}

inline bool truthy(const std::string& v) {
    return v == "true" || v == "1" || v == "yes" || v.empty();
}

}  // namespace internal

// Takes the --benchmark_* flags out of argv; exits on one it does not know.
inline void Initialize(int* argc, char** argv) {
    internal::Options& o = internal::options();
    // Arguments that are not benchmark flags move forward behind the program name. kept never
    // passes i, so no argument is overwritten before it is read.
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* a = argv[i];
        std::string v;
        if (internal::parse_flag(a, "--benchmark_filter", v)) {
            o.filter = v;
        } else if (internal::parse_flag(a, "--benchmark_repetitions", v)) {
            // Text that is not a number gives 0 and is raised to 1, so each benchmark runs at
            // least once.
            o.repetitions = std::max(1, std::atoi(v.c_str()));
        } else if (internal::parse_flag(a, "--benchmark_min_time", v)) {
            o.min_time = std::atof(v.c_str());
        } else if (internal::parse_flag(a, "--benchmark_report_aggregates_only", v) ||
                   internal::parse_flag(a, "--benchmark_display_aggregates_only", v)) {
            o.aggregates_only = internal::truthy(v);
        } else if (internal::parse_flag(a, "--benchmark_format", v)) {
            o.csv = v == "csv";
            if (v != "csv" && v != "console") {
                std::fprintf(stderr, "benchmark: only the console and csv formats are offered\n");
                std::exit(2);
            }
        } else if (std::strcmp(a, "--benchmark_list_tests") == 0 ||
                   internal::parse_flag(a, "--benchmark_list_tests", v)) {
            // The bare flag leaves v empty, which counts as yes.
            o.list = v.empty() || internal::truthy(v);
        } else if (std::strncmp(a, "--benchmark_", 12) == 0) {
            std::fprintf(stderr, "benchmark: unknown flag %s\n", a);
            std::exit(2);
        } else {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
}

// Goes through the registered benchmarks in order and runs or lists each instance whose name
// matches. Returns the number of matching instances, or 0 for a filter that is not a valid regular
// expression.
inline std::size_t RunSpecifiedBenchmarks() {
    using namespace internal;
    const Options& o = options();
    std::regex filter;
    try {
        filter = std::regex(o.filter == "all" ? "." : o.filter);
    } catch (const std::regex_error&) {
        std::fprintf(stderr, "benchmark: bad filter %s\n", o.filter.c_str());
        return 0;
    }
    std::size_t count = 0;
    bool header = false;
    for (const auto& b : registry()) {
        std::vector<std::vector<std::int64_t>> instances = b->args();
        // A benchmark without arguments still runs once, with an empty argument list.
        if (instances.empty()) {
            instances.emplace_back();
        }
        for (const auto& args : instances) {
            const std::string name = instance_name(*b, args);
            if (!std::regex_search(name, filter)) {
                continue;
            }
            ++count;
            if (o.list) {
                std::printf("%s\n", name.c_str());
                continue;
            }
            if (!header) {
                print_header();
                header = true;
            }
            const int reps = b->repetitions() > 0 ? b->repetitions() : o.repetitions;
            // Declared outside the repetition loop because run_timed stores the count it found
            // here; all repetitions then use the same count and can be compared.
            std::int64_t iterations = b->fixed_iterations();
            std::vector<Run> runs;
            for (int rep = 0; rep < reps; ++rep) {
                runs.push_back(run_timed(*b, name, args, iterations));
                // The single run is printed even when only aggregates are wanted, as one
                // repetition produces none. A failed run is shown in every case, since it ends the
                // repetitions and no aggregates follow.
                if (!o.aggregates_only || reps == 1 || !runs.back().error.empty()) {
                    print_run(runs.back());
                }
                if (!runs.back().error.empty()) {
                    break;
                }
            }
            if (reps > 1 && runs.back().error.empty()) {
                for (const Run& a : aggregates(runs)) {
                    print_run(a);
                }
            }
        }
    }
    return count;
}

}  // namespace benchmark

// Two levels are needed: arguments next to ## are not expanded, so the outer macro lets
// __COUNTER__ become a number before the inner one joins it to the name.
#define BENCHMARK_PRIVATE_CONCAT2(a, b) a##b
#define BENCHMARK_PRIVATE_CONCAT(a, b) BENCHMARK_PRIVATE_CONCAT2(a, b)
// Registers fn while the statics are initialised, before main looks at the registry. The expansion
// ends without a semicolon, so ->Arg(1) and the like become part of the initialiser, and the
// unique variable name allows many registrations in one file.
#define BENCHMARK(fn)                                                                   \
    [[maybe_unused]] static ::benchmark::internal::Benchmark* BENCHMARK_PRIVATE_CONCAT( \
        benchmark_registered_, __COUNTER__) =                                           \
        ::benchmark::internal::RegisterBenchmarkInternal(new ::benchmark::internal::Benchmark(#fn, fn))
// The trailing declaration of main takes the semicolon written after the macro.
#define BENCHMARK_MAIN()                       \
    int main(int argc, char** argv) {          \
        ::benchmark::Initialize(&argc, argv);  \
        ::benchmark::RunSpecifiedBenchmarks(); \
        return 0;                              \
    }                                          \
    int main(int, char**)
