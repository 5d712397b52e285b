#pragma once
#include "core/wallet.h"
#include "services/ads.h"
#include "shell/label.h"
