// The process-wide choice of platform: one atomic pointer, the real platform when unset.
#include "platform/platform.h"

#include <atomic>

namespace {
// Null means "the real platform of this build"; tests install their own for a while.
std::atomic<Platform*> installedPlatform{nullptr};
}  // namespace

Platform& currentPlatform() {
  Platform* platform = installedPlatform.load(std::memory_order_acquire);
  return platform ? *platform : systemPlatform();
}

Platform* setPlatform(Platform* platform) {
  Platform* previous = installedPlatform.exchange(platform, std::memory_order_acq_rel);
  return previous ? previous : &systemPlatform();
}
