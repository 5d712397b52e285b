#pragma once
#include <SDL.h>
#include "core/wallet.h"
