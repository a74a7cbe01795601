// Windows makes no process by copying another, so no child is ever started here.
#include "platform/forked_child.h"

bool ForkChannel::send(const std::string&) {
  return false;
}

std::string ForkChannel::receive() {
  return "";
}

bool ForkedChild::available() {
  return false;
}

ForkedChild::~ForkedChild() {}

bool ForkedChild::start(const std::function<void(ForkChannel&)>&, ForkEnd) {
  return false;
}

bool ForkedChild::send(const std::string&) {
  return false;
}

std::string ForkedChild::receive(int) {
  return "";
}

int ForkedChild::finish() {
  return -1;
}
