// What one worker of the dice audit counted, and how it reaches the parent process: the
// counts as one JSON text, merged there into the run's sums.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "session/audit_statistics.h"

namespace app {

/// What one worker counted; sums merge into the report.
struct Counts {
    std::array<std::array<long, 6>, 3> faces{};
    std::array<long, 6> pooled{};
    std::array<long, 4> stakedHits{};
    std::array<std::array<std::array<long, 6>, 6>, 3> pairs{};
    long diceThrown = 0;
    long rethrownOffBoard = 0;
    long rethrownTilted = 0;
    std::array<long, 6> bodyFaces{};
    std::array<std::array<long, 6>, 3> bodyFacesPerDie{};
    std::array<std::array<long, 6>, 3> startSides{};
    long diceLeftWorld = 0;
    long throwsAtTimeLimit = 0;
    long rounds = 0;
    Moments all;
    std::array<Moments, 6> options{};
    std::vector<double> rest;
    std::vector<double> pressToRest;
    std::string error;
};

/// The counts as the text a worker hands back.
std::string CountsToText(const Counts& c);
/// Adds a worker's text to `into`; throws when the text is not a worker's counts.
void MergeText(const std::string& text, Counts& into);

}  // namespace app
