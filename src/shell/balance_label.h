// A label that always shows one of the player's balances: coins grouped after "P. ", or stars
// plain. It follows the wallet's events while it is shown and catches up whenever it is shown
// again.
#pragma once

#include "platform/component.h"
#include "platform/ui.h"

class BalanceLabel : public rt::Component {
public:
    /// The label written; authored.
    rt::Text* label = nullptr;
    /// Stars instead of coins.
    bool stars = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override { Refresh(); }
    /// Writes the wallet's balance into the label now.
    void Refresh();
};
