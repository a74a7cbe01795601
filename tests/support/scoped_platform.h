// Installs a platform for the life of a scope and puts the previous one back afterwards.
#pragma once

#include "platform/platform.h"

class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& platform) : previous_(setPlatform(&platform)) {}
  ~ScopedPlatform() { setPlatform(previous_); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};
