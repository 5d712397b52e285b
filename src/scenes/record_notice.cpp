/*
 * Polls the save layer for records that could not be read and shows one line naming them for
 * kSeconds. BuildRecordNotice adds the component to the canvas and hides the strip below it, so
 * Update keeps running while nothing shows.
 */
#include "scenes/record_notice.h"

#include "platform/scene_object.h"
#include "platform/time.h"
#include "progression/save_files.h"
#include "scenes/ui_builders.h"

namespace scenes {

// Joins the names as in "a", "a and b" or "a, b and c". An empty list would leave a gap in the
// sentence, so Update calls this with names present.
std::string RecordNotice::Words(const std::vector<std::string>& records) {
    std::string names;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) names += i + 1 == records.size() ? " and " : ", ";
        names += records[i];
    }
    return "Could not read your saved " + names + ": started afresh, the old file was kept";
}

void RecordNotice::Update() {
    // The records are read when the trophies and missions first run, in this frame or later.
    if (auto unread = save_files::TakeUnreadRecords(); !unread.empty()) {
        if (noticeText) noticeText->text = Words(unread);
        if (notice) notice->SetActive(true);
        // News arriving during a notice replaces its words and starts the full time again.
        left_ = kSeconds;
        return;
    }
    if (left_ <= 0) return;
    left_ -= rt::Time::DeltaTime();
    if (left_ <= 0 && notice) notice->SetActive(false);
}

RecordNotice& BuildRecordNotice(rt::Runtime& rt) {
    rt::Canvas& canvas = MakeCanvas(rt, "Canvas_RecordNotice", 60);
    auto& n = canvas.Object().AddComponent<RecordNotice>();
    rt::Image& strip = MakePanel(rt, canvas.Object(), "Notice", {360, 880, 1200, 76},
                                 rt::Color::Hex(0x0b1226, 0.94f), 24);
    n.noticeText = &MakeLabel(rt, strip.Object(), "Text", {20, 0, 1160, 76}, "", 32,
                              palette::PaleStar, rt::TextAlign::Center, true);
    n.notice = &strip.Object();
    strip.Object().SetActive(false);
    return n;
}

}  // namespace scenes
