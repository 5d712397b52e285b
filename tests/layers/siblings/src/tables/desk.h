#pragma once
#include "progression/mission.h"
