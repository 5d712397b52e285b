#pragma once
#include "core/wallet.h"
