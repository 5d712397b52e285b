#pragma once
#include "tables/desk.h"
