// The star-for-advertisement offer the player took, while its video is pending. The flow
// controller owns the one live copy (it is rebuilt with each load of the main scene); the
// offer registers here and the advertising controller clears it when it pays.
#pragma once

class PendingStarOffer {
public:
    /// The registry of the loaded main scene; null when no main scene is loaded.
    static inline PendingStarOffer* current = nullptr;

    /// The id of the star-for-advertisement offer the player took, else 0.
    int fullscreenAd_ID = 0;
};
