// The app's rendering quality levels, addressed by index from 0 (lowest). The drawing reads
// the level in force each frame; the game picks one (GraphicsQualityManager).
//
// Every level draws the same scene; the lower ones leave out what costs the most on a slow
// device: the soft shadows under the dice, the festoon of bulbs over the tables, and part of
// the detail of round shapes (holders, discs, wheels).
#pragma once

#include <string>
#include <vector>

namespace rt {

struct QualityLevel {
    std::string name;
    /// Soft shadows under the objects that cast one.
    bool shadows = true;
    /// The row of warm bulbs over the table backdrops.
    bool bulbs = true;
    /// Share of the full curve detail of round shapes, 0.25 to 1 (edges of a cylinder, a disc).
    float curveDetail = 1;
};

class QualitySettings {
public:
    /// The authored levels, lowest first: "LOW", "MEDIUM", "HIGH".
    static const std::vector<QualityLevel>& Levels();
    /// The index of the level in force; the highest until the game picks one.
    static int Level() { return level_; }
    static const QualityLevel& Current() { return Levels()[static_cast<std::size_t>(level_)]; }
    /// Makes `index` the level in force (clamped to the list), from the next frame drawn. Every
    /// setting of a level, the costly ones too, applies at once: nothing waits for a restart.
    static void SetQualityLevel(int index);

private:
    static inline int level_ = 2;
};

}  // namespace rt
