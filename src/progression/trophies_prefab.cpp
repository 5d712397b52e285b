/*
 * Turns one trophy's tier in progress into a drawn row in two steps: filling copies the tier's
 * words, picture and numbers from the record set, and drawing turns the copied index and numbers
 * into circles, a tier picture, a bar and a percentage. Drawing reads the row's own copies, so a
 * changed record shows once the row has been filled again and then drawn. Widgets left unset are
 * skipped.
 */
#include "progression/trophies_prefab.h"

#include "core/number_format.h"

namespace {

void Show(rt::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

std::string TrophiesPrefab::ProgressText(int count, int goal) {
    const float share = static_cast<float>(count) / static_cast<float>(goal);
    const float percent = share * 100.0f;
    return FormatGeneral(static_cast<double>(percent), 7) + "%";
}

void TrophiesPrefab::GetTrophies(const TrophiesScriptableObject& tso, int i) {
    // A row can outlive its trophy when a save cuts the list to the authored one.
    if (i < 0 || static_cast<std::size_t>(i) >= tso.trophies.size()) return;
    const auto& trophy = tso.trophies[static_cast<std::size_t>(i)];
    // A tier index outside the ladder leaves the row as it was, since nothing is copied before
    // both checks pass.
    if (trophy.currentProgressId < 0 ||
        static_cast<std::size_t>(trophy.currentProgressId) >= trophy.trophiesCount.size())
        return;
    const auto& tier = trophy.trophiesCount[static_cast<std::size_t>(trophy.currentProgressId)];
    currentProgressId = trophy.currentProgressId;
    selectGame = tier.selectGame;
    colorNameWin = tier.colorNameWin;
    numberNameWin = tier.numberNameWin;
    if (trophiesTitleText) trophiesTitleText->text = tier.trophiesTitle;
    if (itemImage) itemImage->sprite = rt::Sprite{trophy.itemSprite};
    if (trophiesDescriptionText) trophiesDescriptionText->text = tier.trophiesDescription;
    if (trophiesStarRewardText) trophiesStarRewardText->text = std::to_string(tier.starReward);
    trophiesCurrentNum = tier.trophiesCurrentNum;
    trophiesGoalNum = tier.trophiesGoalNum;
}

void TrophiesPrefab::UpdateProgress() {
    const std::size_t k = currentProgressId < 0 ? 0 : static_cast<std::size_t>(currentProgressId);
    // With k = 2 and four entries in either list, circles 1 and 2 show and 3 hides, while picture
    // 2 alone is lit among 1 to 3.
    for (std::size_t i = 1; i < progressCircles.size(); ++i) Show(progressCircles[i], i <= k);
    for (std::size_t i = 1; i < trophiesImage.size(); ++i) Show(trophiesImage[i], false);
    if (k < trophiesImage.size()) Show(trophiesImage[k], true);
    if (trophiesGoalNum <= 0) return;  // a row never filled draws nothing more
    if (progressBarImage)
        progressBarImage->fillAmount =
            static_cast<float>(trophiesCurrentNum) / static_cast<float>(trophiesGoalNum);
    if (trophiesProgressText)
        trophiesProgressText->text = ProgressText(trophiesCurrentNum, trophiesGoalNum);
}
