// The wide-text and pattern utilities shared by every component, in one include.
#pragma once

#include "fscommon/text/path_item.h"
#include "fscommon/text/text_basic.h"
#include "fscommon/text/text_compare.h"
#include "fscommon/text/text_numbers.h"
#include "fscommon/text/wildcard.h"
