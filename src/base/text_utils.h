// The wide-text and pattern utilities shared by every component, in one include.
#pragma once

#include "base/text_basic.h"
#include "base/text_compare.h"
#include "base/text_numbers.h"
#include "base/wildcard.h"
