#pragma once
#include "progression/mission.h"
#include "tables/desk.h"
