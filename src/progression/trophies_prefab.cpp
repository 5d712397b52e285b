#include "progression/trophies_prefab.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>

namespace {

// The player's decimal mark, read once from their number format.
const std::string& DecimalMark() {
    static const std::string mark = [] {
        locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
        if (!loc) return std::string(".");
        std::string m = nl_langinfo_l(RADIXCHAR, loc);
        freelocale(loc);
        return m.empty() ? std::string(".") : m;
    }();
    return mark;
}

void Show(rt::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

std::string TrophiesPrefab::ProgressText(int count, int goal) {
    const float share = static_cast<float>(count) / static_cast<float>(goal);
    const float percent = share * 100.0f;
    char text[64];
    // The C library formats with "." here: the program never switches its numeric locale.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(percent));
    std::string out = text;
    if (const auto dot = out.find('.'); dot != std::string::npos)
        out.replace(dot, 1, DecimalMark());
    return out + "%";
}

void TrophiesPrefab::GetTrophies(const TrophiesScriptableObject& tso, int i) {
    // A row can outlive its trophy when a save cuts the list to the authored one.
    if (i < 0 || static_cast<std::size_t>(i) >= tso.trophies.size()) return;
    const auto& trophy = tso.trophies[static_cast<std::size_t>(i)];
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
