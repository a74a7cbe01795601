// The host's CPU throttle: pauses long loops so the process keeps near the share of one
// processor that the query's throttle text asks for.
#include "host/cputhreshold.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "host/standin/base/cpu_throttle.h"
#include "host/standin/cclog/calling_thread.h"
#include "host/trace.h"

namespace {

using WallClock = std::chrono::steady_clock;

// The throttle's set-up and its measurement; guarded by mutex.
struct ThrottleState {
  std::mutex mutex;
  std::atomic<bool> throttling{false};  // also read without the mutex, for the unthrottled case
  double share = 1.0;                   // allowed share of the processor
  double windowMs = 1000;               // bound of a pause and of the pause owed
  double minPauseMs = 1;
  double owedMs = 0;   // pause owed for work done; negative after pausing longer than owed
  double carryMs = 0;  // processor time read but not yet counted as work (takeWork)
  WallClock::time_point lastWall;
  std::clock_t lastCpu = 0;
  double pausedMs = 0;
};

ThrottleState& state() {
  static ThrottleState* s = new ThrottleState;  // never destroyed: loops may run at exit
  return *s;
}

// Reads one number at *p: blanks, digits, blanks. False when there are no digits or it is too big.
bool readNumber(const char** p, uint32_t* value) {
  while (**p == ' ' || **p == '\t') ++*p;
  if (**p < '0' || **p > '9') return false;
  uint64_t v = 0;
  while (**p >= '0' && **p <= '9') {
    v = v * 10 + static_cast<uint64_t>(**p - '0');
    if (v > 2147483647u) return false;
    ++*p;
  }
  while (**p == ' ' || **p == '\t') ++*p;
  *value = static_cast<uint32_t>(v);
  return true;
}

// Processor time in ms between two std::clock readings; the wall time when the processor
// clock is unavailable or went backwards.
double cpuMsBetween(std::clock_t cpuThen, std::clock_t cpuNow, double wallMs) {
  if (cpuThen == static_cast<std::clock_t>(-1) || cpuNow == static_cast<std::clock_t>(-1) ||
      cpuNow < cpuThen) {
    return wallMs;
  }
  return static_cast<double>(cpuNow - cpuThen) * 1000.0 / CLOCKS_PER_SEC;
}

double msBetween(WallClock::time_point a, WallClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The work of one interval: its processor time, but never more than its wall time. A coarse
// processor clock reads 0 for most short intervals and a whole tick for some; the part of a
// reading above the wall time is carried to later intervals instead of dropped, so the sum
// stays right. The carry is bounded by the window (other threads' time is not paid for here).
double takeWork(ThrottleState& s, double cpuMs, double wallMs) {
  double available = cpuMs + s.carryMs;
  if (available <= wallMs) {
    s.carryMs = 0;
    return available;
  }
  s.carryMs = available - wallMs;
  if (s.carryMs > s.windowMs) s.carryMs = s.windowMs;
  return wallMs;
}

}  // namespace

bool hostThrottleParseSpec(const char* text, CpuThrottleSpec* out) {
  if (text == nullptr || out == nullptr) return false;
  uint32_t v[4];
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    if (!readNumber(&p, &v[i])) return false;
    if (i < 3 && *p++ != ':') return false;
  }
  if (*p != 0) return false;
  out->windowMs = v[0];
  out->minPauseMs = v[1];
  out->runPart = v[2];
  out->pausePart = v[3];
  return true;
}

void CpuThreshold::Initialize(const char* spec) {
  hostCallingThreadEntered("CpuThreshold::Initialize");
  CpuThrottleSpec parsed;
  bool valid = hostThrottleParseSpec(spec, &parsed);
  if (spec != nullptr && !valid) {
    FS_TRACE(getCcLogFs(), MAX, __FUNCTION__,
             "CpuThreshold::Initialize - '%s' is not four numbers W:M:R:P; no throttling\n", spec);
  }
  ThrottleState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  uint64_t parts = static_cast<uint64_t>(parsed.runPart) + parsed.pausePart;
  bool throttling = valid && parsed.pausePart != 0 && parts != 0;
  s.throttling = throttling;
  s.share = 1.0;
  if (throttling) {
    s.share = parsed.runPart == 0 ? 0.01 : static_cast<double>(parsed.runPart) / static_cast<double>(parts);
  }
  s.windowMs = parsed.windowMs != 0 ? parsed.windowMs : 1000;
  s.minPauseMs = parsed.minPauseMs != 0 ? parsed.minPauseMs : 1;
  if (s.minPauseMs > s.windowMs) s.minPauseMs = s.windowMs;
  s.owedMs = 0;
  s.carryMs = 0;
  s.pausedMs = 0;
  s.lastWall = WallClock::now();
  s.lastCpu = std::clock();
}

void CpuThreshold::doIteration() {
  hostCallingThreadEntered("CpuThreshold::doIteration");
  ThrottleState& s = state();
  if (!s.throttling.load(std::memory_order_relaxed)) return;
  double pauseMs = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.throttling) return;
    WallClock::time_point now = WallClock::now();
    std::clock_t cpu = std::clock();
    double wall = msBetween(s.lastWall, now);
    double work = takeWork(s, cpuMsBetween(s.lastCpu, cpu, wall), wall);
    s.lastWall = now;
    s.lastCpu = cpu;
    // Each ms of work earns (1 - share) / share ms of pause; owed pause beyond the window is
    // forgiven, and so is credit from oversleeping beyond it.
    s.owedMs += work * (1.0 - s.share) / s.share;
    if (s.owedMs > s.windowMs) s.owedMs = s.windowMs;
    if (s.owedMs < -s.windowMs) s.owedMs = -s.windowMs;
    if (s.owedMs < s.minPauseMs) return;
    pauseMs = s.owedMs;
  }
  WallClock::time_point before = WallClock::now();
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(pauseMs * 1000.0)));
  WallClock::time_point after = WallClock::now();
  std::lock_guard<std::mutex> lock(s.mutex);
  double slept = msBetween(before, after);
  s.owedMs -= slept;
  if (s.owedMs < -s.windowMs) s.owedMs = -s.windowMs;
  s.pausedMs += slept;
  // The pause itself is not work: measuring starts again after it.
  s.lastWall = after;
  s.lastCpu = std::clock();
}

bool hostThrottleIsThrottling() {
  ThrottleState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.throttling;
}

double hostThrottleAllowedShare() {
  ThrottleState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.share;
}

uint64_t hostThrottlePausedMs() {
  ThrottleState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<uint64_t>(s.pausedMs);
}
