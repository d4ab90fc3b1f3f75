/*
 * Gives the game one entry point to two ad services: a banner network for banners, interstitials,
 * rewarded videos and native banners, and a video network for plain and rewarded videos. awake
 * keeps the first instance across scene loads, and start brings up both networks. The interstitial
 * and video methods first ask whether an ad is ready; when none is, they load one, fall back to
 * the other network or do nothing. The banner network answers through named events, which Forward
 * routes to one method per channel; there a loaded interstitial is shown and a rewarded video is
 * paid for.
 */
#include "ads/GoogleAdMobController.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/ScoreManager.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/platform/AdNetworks.h"
#include "engine/runtime/Runtime.h"

namespace {

// A banner is shown and removed by name, so the show and hide methods must use the same constants.
// A banner shown under a name that HideBanner does not list would stay on screen.
constexpr std::string_view defaultBanner = "defaultBanner";
constexpr std::string_view mybanner = "mybanner";
constexpr std::string_view defaultNativeBanner = "defaultNativeBanner";
constexpr int verticalMargin = 0;
// Coins for one rewarded video, credited by RewardPlayer. The descriptions in bind spell out the
// same 2000, so a new amount has to be changed there too.
constexpr std::int32_t reward = 2000;

}  // namespace

// The ids come from the scene because start and the show methods hand them straight to the
// networks. zoneId is not bound and keeps its default from the header unless code sets it.
void GoogleAdMobController::bind(engine::Binder<GoogleAdMobController>& b) {
    b.purpose("The one ad facade: banners, interstitials, rewarded and plain videos, native banners");
    b.field("AdmobAppID", &GoogleAdMobController::AdmobAppID, "the app id the banner network starts with").required();
    b.field("BannerID", &GoogleAdMobController::BannerID, "the ad unit id of the banners").required();
    b.field("IntID", &GoogleAdMobController::IntID, "the ad unit id of the interstitials").required();
    b.field("RewardedID", &GoogleAdMobController::RewardedID,
            "the ad unit id of the rewarded videos on the banner network")
        .required();
    b.field("NativeAdvanceID", &GoogleAdMobController::NativeAdvanceID, "the ad unit id of the native banners")
        .required();
    b.field("VideoGameID", &GoogleAdMobController::VideoGameID, "the game id the video network starts with").required();
    b.method("InitVideoAds", &GoogleAdMobController::InitVideoAds,
             "starts the video network with the given game id unless it runs already");
    b.method("initAdmob", &GoogleAdMobController::initAdmob,
             "starts the banner network and hears its banner, interstitial, rewarded and native events");
    b.method("ShowVideoAd", &GoogleAdMobController::ShowVideoAd, "shows the plain video when ready; nothing otherwise");
    b.method("ShowVideoAdAndAdmob", &GoogleAdMobController::ShowVideoAdAndAdmob,
             "shows the plain video when ready, else an interstitial");
    b.method("ShowInterstitial", &GoogleAdMobController::ShowInterstitial,
             "shows a loaded interstitial, or loads one that shows when loaded");
    b.method("LoadInterstitial", &GoogleAdMobController::LoadInterstitial,
             "loads an interstitial, which shows when loaded");
    b.method("VideoNetworkRewardedAd", &GoogleAdMobController::VideoNetworkRewardedAd,
             "shows the rewarded video when ready and pays 2000 coins");
    b.method("ShowVideoAdAndAdmobRewarded", &GoogleAdMobController::ShowVideoAdAndAdmobRewarded,
             "shows the rewarded video and pays 2000 coins, or falls back to the banner network's rewarded video");
    b.method("AdmobRewardedVideo", &GoogleAdMobController::AdmobRewardedVideo,
             "shows the banner network's rewarded video when loaded, else loads it; pays on its reward event");
    b.method("RewardPlayer", &GoogleAdMobController::RewardPlayer,
             "pays 2000 coins to the scene's wallet, or to the stored balance with no wallet");
    b.method("ShowSmartBannerAtBottom", &GoogleAdMobController::ShowSmartBannerAtBottom,
             "shows a full-width banner at the bottom centre");
    b.method("ShowSmartBannerAtTop", &GoogleAdMobController::ShowSmartBannerAtTop,
             "shows a full-width banner at the top centre");
    b.method("ShowBannerAtBottom", &GoogleAdMobController::ShowBannerAtBottom,
             "shows a standard banner at the bottom centre");
    b.method("ShowBannerAtTopCenter", &GoogleAdMobController::ShowBannerAtTopCenter,
             "shows a standard banner at the top centre");
    b.method("HideBanner", &GoogleAdMobController::HideBanner, "removes the banners");
    b.method("ShowNativeAdvance", &GoogleAdMobController::ShowNativeAdvance,
             "shows a 728 by 50 pixel native banner at the bottom centre");
    b.method("ShowNativeAdvanceAtLoading", &GoogleAdMobController::ShowNativeAdvanceAtLoading,
             "shows a 500 by 170 then a 500 by 165 pixel native banner in the middle");
    b.method("ShowNativeAdvanceRect", &GoogleAdMobController::ShowNativeAdvanceRect,
             "shows a 312 by 290 pixel native banner at the bottom left");
    b.method("HidenativeAdvance", &GoogleAdMobController::HidenativeAdvance, "removes the native banner");
}

engine::Ref<GoogleAdMobController> GoogleAdMobController::Instance(engine::Runtime& runtime) {
    engine::Ref<GoogleAdMobController> instance = runtime.class_state<Statics>().Instance;
    instance.set_label("GoogleAdMobController.Instance");
    return instance;
}

void GoogleAdMobController::awake() {
    // Taken by reference, so that the assignment below changes the shared state and not a copy.
    auto& instance = runtime().class_state<Statics>().Instance;
    // The first instance wins. A later one removes its whole object and returns before it can
    // replace the shared reference or be kept across loads.
    if (instance) {
        runtime().destroy(object());
        return;
    }
    instance = this;
    runtime().keep_across_loads(object());
}

void GoogleAdMobController::start() {
    // A later copy starts in the frame that removes it; it must not register
    // a second set of handlers.
    if (Instance(runtime()).get() != this) return;
    InitVideoAds(VideoGameID);
    initAdmob();
}

void GoogleAdMobController::InitVideoAds(const std::string& videoGameId) {
    engine::VideoNetwork& video = runtime().ads().video();
    // InitVideoAds is bound and public, so it can be called more than once; the test keeps a
    // running network from being started again.
    if (!video.is_initialized()) video.initialize(videoGameId, false);
}

void GoogleAdMobController::initAdmob() {
    engine::BannerNetworkProperties properties;
    properties.testing = false;
    ad = &runtime().ads().banner();
    // The handlers go in before init, so that an event raised while the network starts already has
    // a receiver.
    ad->set_handler(engine::BannerChannel::banner, Forward(&GoogleAdMobController::onBannerEvent));
    ad->set_handler(engine::BannerChannel::interstitial, Forward(&GoogleAdMobController::onInterstitialEvent));
    ad->set_handler(engine::BannerChannel::rewarded_video, Forward(&GoogleAdMobController::onRewardedVideoEvent));
    ad->set_handler(engine::BannerChannel::native_banner, Forward(&GoogleAdMobController::onNativeBannerEvent));
    ad->init(AdmobAppID, properties);
}

engine::BannerNetwork& GoogleAdMobController::Wrapper() { return ad != nullptr ? *ad : runtime().ads().banner(); }

engine::BannerEventHandler GoogleAdMobController::Forward(Handler handler) {
    // The network can hold this closure for longer than the facade lives. The Ref is tested at
    // each event, and an event that comes after the facade is gone is dropped. The member pointer
    // lets the four channels share this one check.
    return [self = engine::Ref<GoogleAdMobController>(this), handler](const std::string& eventName,
                                                                      const std::string& msg) {
        if (GoogleAdMobController* facade = self.get()) (facade->*handler)(eventName, msg);
    };
}

// Passes no result callback: a plain video pays nothing, so its outcome is not needed.
void GoogleAdMobController::ShowVideoAd() {
    engine::VideoNetwork& video = runtime().ads().video();
    if (video.is_ready(engine::VideoNetwork::default_placement))
        video.show(engine::VideoNetwork::default_placement, nullptr);
}

// With no video ready this goes through ShowInterstitial, which may itself have to load first, so
// the ad can appear some time after the call.
void GoogleAdMobController::ShowVideoAdAndAdmob() {
    engine::VideoNetwork& video = runtime().ads().video();
    if (video.is_ready(engine::VideoNetwork::default_placement))
        video.show(engine::VideoNetwork::default_placement, nullptr);
    else
        ShowInterstitial();
}

// With nothing loaded, this call only starts a load. The loaded event then reaches
// onInterstitialEvent, which shows the ad in a later frame, so the caller need not ask again.
void GoogleAdMobController::ShowInterstitial() {
    if (Wrapper().is_interstitial_ready())
        Wrapper().show_interstitial();
    else
        Wrapper().load_interstitial(IntID);
}

// This is no silent preload: onInterstitialEvent shows an interstitial whenever one reports that
// it has loaded, whoever asked for it.
void GoogleAdMobController::LoadInterstitial() { Wrapper().load_interstitial(IntID); }

void GoogleAdMobController::VideoNetworkRewardedAd() {
    engine::VideoNetwork& video = runtime().ads().video();
    if (!video.is_ready(zoneId)) return;
    video.show(zoneId, nullptr);
    RewardPlayer();
}

void GoogleAdMobController::ShowVideoAdAndAdmobRewarded() {
    engine::VideoNetwork& video = runtime().ads().video();
    if (!video.is_ready(zoneId)) {
        // No RewardPlayer call belongs on this path. The banner network reports a completed view
        // to onRewardedVideoEvent, which pays; paying here as well would give the coins twice.
        AdmobRewardedVideo();
        return;
    }
    video.show(zoneId, nullptr);
    RewardPlayer();
}

// Unlike an interstitial, a rewarded video does not show itself once loaded: onRewardedVideoEvent
// reacts to the reward event alone. The first call may only load, and another call is then needed
// to show the video.
void GoogleAdMobController::AdmobRewardedVideo() {
    if (Wrapper().is_rewarded_video_ready())
        Wrapper().show_rewarded_video();
    else
        Wrapper().load_rewarded_video(RewardedID);
}

void GoogleAdMobController::ShowRewardedVideo(engine::Callable<void(bool finished)> onResult) {
    engine::VideoNetwork& video = runtime().ads().video();
    // When no video is ready, onResult is never called, so a caller must not block its screen
    // waiting for an answer.
    if (!video.is_ready(zoneId)) return;
    video.show(zoneId,
               [&log = log(), onResult = std::move(onResult)](const std::string&, engine::VideoShowResult result) {
                   if (result == engine::VideoShowResult::failed) log.warning("The ad did not finish due to an error.");
                   // Failed and skipped both reach the caller as false; only a video watched to
                   // its end gives true.
                   onResult(result == engine::VideoShowResult::finished);
               });
}

// Stored at once rather than at the wallet's next frame: a scene switch due
// in this frame would destroy the wallet before it gets one.
void GoogleAdMobController::RewardPlayer() { ScoreManager::Credit(runtime(), reward); }

void GoogleAdMobController::OnVideoAdsDidFinish(const std::string&, engine::VideoShowResult showResult) {
    switch (showResult) {
        case engine::VideoShowResult::failed:
            log().warning("The ad did not finish due to an error.");
            break;
        case engine::VideoShowResult::finished:
            RewardPlayer();
            break;
        case engine::VideoShowResult::skipped:
            break;
    }
}

// The four public banner methods differ only in size and position. They share one ad unit and one
// name, so HideBanner can remove the banner without knowing which of them showed it.
void GoogleAdMobController::ShowBanner(engine::BannerSize size, engine::AdPosition position) {
    Wrapper().show_banner(BannerID, size, position, verticalMargin, defaultBanner);
}

void GoogleAdMobController::ShowSmartBannerAtBottom() {
    ShowBanner(engine::BannerSize::smart_banner(), engine::AdPosition::bottom_center);
}

void GoogleAdMobController::ShowSmartBannerAtTop() {
    ShowBanner(engine::BannerSize::smart_banner(), engine::AdPosition::top_center);
}

void GoogleAdMobController::ShowBannerAtBottom() {
    ShowBanner(engine::BannerSize::standard(), engine::AdPosition::bottom_center);
}

void GoogleAdMobController::ShowBannerAtTopCenter() {
    ShowBanner(engine::BannerSize::standard(), engine::AdPosition::top_center);
}

void GoogleAdMobController::HideBanner() {
    Wrapper().remove_banner(defaultBanner);
    Wrapper().remove_banner(mybanner);
}

// Width and height are in pixels. Each native banner goes out under the same name, which is the
// one HidenativeAdvance removes.
void GoogleAdMobController::ShowNativeBanner(int width, int height, engine::AdPosition position) {
    Wrapper().show_native_banner(NativeAdvanceID, width, height, position, verticalMargin, defaultNativeBanner);
}

void GoogleAdMobController::ShowNativeAdvance() { ShowNativeBanner(728, 50, engine::AdPosition::bottom_center); }

// Both requests use the same name and position, with the height of 165 asked for last. A single
// HidenativeAdvance call therefore covers them both.
void GoogleAdMobController::ShowNativeAdvanceAtLoading() {
    ShowNativeBanner(500, 170, engine::AdPosition::middle_center);
    ShowNativeBanner(500, 165, engine::AdPosition::middle_center);
}

void GoogleAdMobController::ShowNativeAdvanceRect() { ShowNativeBanner(312, 290, engine::AdPosition::bottom_left); }

void GoogleAdMobController::HidenativeAdvance() { Wrapper().remove_native_banner(defaultNativeBanner); }

// Each event is logged, but only the loaded event leads to an action. This is the second half of
// ShowInterstitial and LoadInterstitial, which end here when their load succeeds.
void GoogleAdMobController::onInterstitialEvent(const std::string& eventName, const std::string& msg) {
    log().info("handler onAdmobEvent---" + eventName + "   " + msg);
    if (eventName != engine::BannerNetwork::loaded_event) return;
    // The show waits for the next frame, and the facade may be destroyed before then, so the
    // reference is tested again inside the posted call.
    runtime().post([self = engine::Ref<GoogleAdMobController>(this)] {
        if (GoogleAdMobController* facade = self.get()) facade->Wrapper().show_interstitial();
    });
}

// Banner events are only logged: the network draws the banner itself, and no state here depends on
// it.
void GoogleAdMobController::onBannerEvent(const std::string& eventName, const std::string& msg) {
    log().info("handler onAdmobBannerEvent---" + eventName + "   " + msg);
}

// The event name alone decides the payment; msg is logged but does not set the amount. Each reward
// event pays 2000 coins, so two of them pay 4000.
void GoogleAdMobController::onRewardedVideoEvent(const std::string& eventName, const std::string& msg) {
    log().info("handler onRewardedVideoEvent---" + eventName + "  rewarded: " + msg);
    // Paid in the frame of the event, so a quit or the run's end right after
    // it still saves the coins.
    if (eventName == engine::BannerNetwork::rewarded_event) RewardPlayer();
}

void GoogleAdMobController::onNativeBannerEvent(const std::string& eventName, const std::string& msg) {
    log().info("handler onAdmobNativeBannerEvent---" + eventName + "   " + msg);
}
