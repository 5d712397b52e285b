#pragma once
#include "services/ads.h"
