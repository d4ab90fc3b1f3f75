/*
 * Opens the rating and download links and pays 40 points through the score manager five seconds
 * later. Counters reset in start() limit the first two payments, a stored preference the off-road
 * one.
 */
#include "commando/frontend/Bonus.h"

#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr float paymentDelay = 5.0f;
constexpr int payment = 40;

}  // namespace

void Bonus::bind(engine::Binder<Bonus>& b) {
    b.field("WatchedTime", &Bonus::WatchedTime);
    b.field("rateLink", &Bonus::rateLink).required();
    b.field("downloadLink", &Bonus::downloadLink).required();
    b.field("downloadOffroadLink", &Bonus::downloadOffroadLink).required();
    b.method("RateUs", &Bonus::RateUs);
    b.method("DownloadIt", &Bonus::DownloadIt);
    b.method("DownlodItOffroad", &Bonus::DownlodItOffroad);
}

void Bonus::start() {
    _ScoreManager = runtime().find_object_of_type<ScoreManager>();
    _ScoreManager.set_label("_ScoreManager");
    togle = 1;
    togleRate = 1;
    // Written only when the key is absent, so a False stored by an earlier payment survives a
    // restart.
    if (!runtime().prefs().has_key(keys::Once)) runtime().prefs().set_string(keys::Once, keys::True);
}

void Bonus::RateUs() {
    if (togleRate == 1) {
        start_routine(AdScoring());
        ++togleRate;
    }
    // The link opens on each call; only the payment is limited.
    runtime().app().open_url(rateLink);
}

void Bonus::DownloadIt() {
    if (togle == 1) {
        start_routine(AdScoring());
        ++togle;
    }
    runtime().app().open_url(downloadLink);
}

void Bonus::DownlodItOffroad() {
    if (runtime().prefs().get_string(keys::Once) == keys::True) {
        start_routine(AdScoring());
        runtime().prefs().set_string(keys::Once, keys::False);
        // The limit is per installation: it must not depend on a later save.
        runtime().prefs().save();
    }
    runtime().app().open_url(downloadOffroadLink);
}

engine::Routine Bonus::AdScoring() {
    // Suspends just this routine, so the caller goes on to open the link while the payment waits.
    co_await engine::wait_seconds(paymentDelay);
    _ScoreManager->AddScore(payment);
}
