/*
 * Turns a published round result into short-lived coin images that move along curves from the
 * paying option buttons to the balance. Enabling the component attaches the handler, which queues
 * all the coins at once with staggered delays. Update then ages each coin, has Place work out its
 * position from that age, and drops the coins that have arrived. The coin list holds pointers to
 * images in the scene, so an image is destroyed whenever its entry goes.
 */
#include "scenes/coin_flight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "scenes/ui_builders.h"

namespace scenes {
namespace {

constexpr float kCoinSize = 64;

}  // namespace

void CoinFlight::OnEnable() {
    RoundResult::Published.Attach(this, &CoinFlight::RoundResult_Published);
}

void CoinFlight::OnDisable() {
    RoundResult::Published.Detach(this);
    // Clearing the list alone would leave the images in the scene with nothing to move them.
    for (Coin& c : coins_)
        if (c.image) Object().GetRuntime().Destroy(c.image->Object());
    coins_.clear();
}

void CoinFlight::RoundResult_Published(const RoundResult& result) {
    if (result.table != table || result.TotalPayout() <= 0 || !balance) return;
    const rt::Rect target = balance->ScreenRect();
    // Read once per result, so coins already launched don't follow a balance that moves.
    const rt::Vec2 to = target.Center();
    int launched = 0;
    for (std::size_t i = 0; i < result.options.size(); ++i) {
        const std::int64_t paid = result.options[i].payout;
        // The same index reads the payouts and the buttons, so both must be in the same order.
        if (paid <= 0 || !options[i]) continue;
        const rt::Rect from = options[i]->ScreenRect();
        // More coins for a bigger win, within reason.
        const int count = static_cast<int>(std::clamp<std::int64_t>(4 + paid / 100, 4, 14));
        // A payout of 250 gives 4 + 2 = 6 coins; from 1000 up it stays at 14.
        for (int k = 0; k < count; ++k) {
            Coin coin;
            // Four starting columns, from a quarter to three quarters of the button's width.
            coin.from = {from.x + from.w * (0.25f + 0.5f * static_cast<float>(k % 4) / 3.0f),
                         from.y + from.h * 0.3f};
            coin.to = to;
            // Each coin arcs up and over on a path a little its own.
            const float lift = 260 + 40 * static_cast<float>(k % 3);
            coin.bend = {(coin.from.x + to.x) * 0.5f + (static_cast<float>(k % 5) - 2) * 30,
                         std::min(coin.from.y, to.y) - lift + 200};
            // The counter runs on across options, so a second winner's coins leave after the
            // first's.
            coin.delay = static_cast<float>(launched++) * stagger;
            rt::Image& image =
                MakeIcon(Object().GetRuntime(), Object(), "FlyingCoin" + std::to_string(launched),
                         {0, 0, kCoinSize, kCoinSize}, "coin");
            image.color.a = 0;
            coin.image = &image;
            coins_.push_back(coin);
            // Placed at once, so a new coin has its proper rectangle and alpha before the next
            // Update.
            Place(coins_.back());
        }
    }
}

void CoinFlight::Place(Coin& coin) {
    // A waiting coin gives a negative value, which the clamp holds at the start.
    const float t = std::clamp((coin.age - coin.delay) / flightSeconds, 0.0f, 1.0f);
    // Quick off the button, easing into the balance.
    const float e = 1 - (1 - t) * (1 - t);
    const float u = 1 - e;
    // A quadratic curve: the three weights add up to 1, and bend pulls the path without lying on
    // it.
    const rt::Vec2 p = coin.from * (u * u) + coin.bend * (2 * u * e) + coin.to * (e * e);
    const float size = kCoinSize * (1.0f - 0.35f * e);
    // Relative to the canvas, which covers the whole screen.
    const rt::Rect parent = Object().GetComponent<rt::UIElement>()
                                ? Object().GetComponent<rt::UIElement>()->ScreenRect()
                                : rt::Rect{0, 0, rt::kReferenceWidth, rt::kReferenceHeight};
    coin.image->rect = {p.x - size * 0.5f - parent.x, p.y - size * 0.5f - parent.y, size, size};
    coin.image->color.a = coin.age >= coin.delay ? 1.0f : 0.0f;
}

void CoinFlight::Update() {
    const float dt = rt::Time::DeltaTime();
    for (Coin& c : coins_) {
        c.age += dt;
        Place(c);
    }
    // Destroys the image while the coin still holds its pointer, just before the entry is erased.
    auto landed = [this](const Coin& c) {
        if (c.age < c.delay + flightSeconds) return false;
        Object().GetRuntime().Destroy(c.image->Object());
        return true;
    };
    coins_.erase(std::remove_if(coins_.begin(), coins_.end(), landed), coins_.end());
}

}  // namespace scenes
