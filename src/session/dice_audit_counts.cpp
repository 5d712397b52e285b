/*
 * Carries one worker's counts between processes: CountsToText packs a Counts into one line of
 * JSON, and MergeText parses such a line and adds it to a running total. The two agree only
 * through the key names and the order inside the short arrays, so a change to one must be made in
 * the other.
 */
#include "session/dice_audit_counts.h"

#include <nlohmann/json.hpp>

namespace app {
namespace {

// A plain array of three numbers, which MomentsFrom reads back by position.
nlohmann::json MomentsJson(const Moments& m) {
    return {m.n, m.sum, m.squares};
}
Moments MomentsFrom(const nlohmann::json& j) {
    Moments m;
    m.n = j.at(0).get<long>();
    m.sum = j.at(1).get<double>();
    m.squares = j.at(2).get<double>();
    return m;
}

}  // namespace

std::string CountsToText(const Counts& c) {
    nlohmann::json j;
    j["faces"] = c.faces;
    j["pooled"] = c.pooled;
    j["stakedHits"] = c.stakedHits;
    j["pairs"] = c.pairs;
    j["thrown"] = {c.diceThrown, c.rethrownOffBoard, c.rethrownTilted};
    j["bodyFaces"] = c.bodyFaces;
    j["bodyFacesPerDie"] = c.bodyFacesPerDie;
    j["startSides"] = c.startSides;
    // Position is the only label here: the third entry is the number of rounds.
    j["mended"] = {c.diceLeftWorld, c.throwsAtTimeLimit, c.rounds};
    j["all"] = MomentsJson(c.all);
    for (const Moments& m : c.options) j["options"].push_back(MomentsJson(m));
    j["rest"] = c.rest;
    j["pressToRest"] = c.pressToRest;
    j["error"] = c.error;
    return j.dump();
}

// Counts are added as they are read, so a missing key or wrong type throws with the earlier ones
// already in `into`; a text that does not parse leaves it untouched.
void MergeText(const std::string& text, Counts& into) {
    const nlohmann::json j = nlohmann::json::parse(text);
    auto add = [](auto& to, const auto& from) {
        for (std::size_t i = 0; i < to.size(); ++i) to[i] += from[i];
    };
    const auto faces = j.at("faces").get<std::array<std::array<long, 6>, 3>>();
    for (std::size_t i = 0; i < 3; ++i) add(into.faces[i], faces[i]);
    add(into.pooled, j.at("pooled").get<std::array<long, 6>>());
    add(into.stakedHits, j.at("stakedHits").get<std::array<long, 4>>());
    const auto pairs = j.at("pairs").get<std::array<std::array<std::array<long, 6>, 6>, 3>>();
    for (std::size_t p = 0; p < 3; ++p)
        for (std::size_t r = 0; r < 6; ++r) add(into.pairs[p][r], pairs[p][r]);
    into.diceThrown += j.at("thrown").at(0).get<long>();
    into.rethrownOffBoard += j.at("thrown").at(1).get<long>();
    into.rethrownTilted += j.at("thrown").at(2).get<long>();
    add(into.bodyFaces, j.at("bodyFaces").get<std::array<long, 6>>());
    const auto perDie = j.at("bodyFacesPerDie").get<std::array<std::array<long, 6>, 3>>();
    for (std::size_t i = 0; i < 3; ++i) add(into.bodyFacesPerDie[i], perDie[i]);
    const auto starts = j.at("startSides").get<std::array<std::array<long, 6>, 3>>();
    for (std::size_t i = 0; i < 3; ++i) add(into.startSides[i], starts[i]);
    into.diceLeftWorld += j.at("mended").at(0).get<long>();
    into.throwsAtTimeLimit += j.at("mended").at(1).get<long>();
    into.rounds += j.at("mended").at(2).get<long>();
    into.all.Merge(MomentsFrom(j.at("all")));
    for (std::size_t k = 0; k < 6; ++k) into.options[k].Merge(MomentsFrom(j.at("options").at(k)));
    // Each time is handed over, not a sum, because the whole run's median and percentiles cannot
    // be worked out from the workers' own.
    const auto rest = j.at("rest").get<std::vector<double>>();
    into.rest.insert(into.rest.end(), rest.begin(), rest.end());
    const auto press = j.at("pressToRest").get<std::vector<double>>();
    into.pressToRest.insert(into.pressToRest.end(), press.begin(), press.end());
    const std::string error = j.at("error").get<std::string>();
    // The first error merged stays, and the failed worker's counts have been added all the same.
    if (into.error.empty() && !error.empty()) into.error = error;
}

}  // namespace app
