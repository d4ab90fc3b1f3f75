/*
 * Opens store links and pays coins for following them. Each handler checks its own limit, starts
 * the delayed payment if that limit allows, and opens the link whether or not it pays. Two limits
 * are counters that start resets; the third is a stored preference that outlives the scene.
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
    b.purpose("The bonus panel's store links, each paying 40 coins 5 seconds after it is followed");
    b.field("WatchedTime", &Bonus::WatchedTime, "not read by anything");
    b.field("rateLink", &Bonus::rateLink, "the store address the rate link opens").required();
    b.field("downloadLink", &Bonus::downloadLink, "the store address of the first download link").required();
    b.field("downloadOffroadLink", &Bonus::downloadOffroadLink,
            "the store address of the second download link, which pays once per installation")
        .required();
    b.method("RateUs", &Bonus::RateUs, "opens the rate link; pays once per visit of the scene");
    b.method("DownloadIt", &Bonus::DownloadIt, "opens the first download link; pays once per visit of the scene");
    b.method("DownlodItOffroad", &Bonus::DownlodItOffroad,
             "opens the second download link; pays once per installation");
}

void Bonus::start() {
    _ScoreManager = runtime().find_object_of_type<ScoreManager>();
    _ScoreManager.set_label("_ScoreManager");
    togle = 1;
    togleRate = 1;
    // Written only when the key is missing, so a False left by an earlier payment survives and the
    // second download link does not pay again.
    if (!runtime().prefs().has_key(keys::Once)) runtime().prefs().set_string(keys::Once, keys::True);
}

void Bonus::RateUs() {
    if (togleRate == 1) {
        start_routine(AdScoring());
        // Goes from 1 to 2, so later presses still open the link but start no payment until start
        // sets it back to 1.
        ++togleRate;
    }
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
    // Relies on start having stored True on the first visit; the flag changes at the press, not
    // when the coins arrive, so a second press within the 5 seconds adds no payment.
    if (runtime().prefs().get_string(keys::Once) == keys::True) {
        start_routine(AdScoring());
        runtime().prefs().set_string(keys::Once, keys::False);
        // The limit is per installation: it must not depend on a later save.
        runtime().prefs().save();
    }
    runtime().app().open_url(downloadOffroadLink);
}

// Suspends at the wait, so the handler that started it goes straight on to open its link.
engine::Routine Bonus::AdScoring() {
    co_await engine::wait_seconds(paymentDelay);
    _ScoreManager->AddScore(payment);
}
