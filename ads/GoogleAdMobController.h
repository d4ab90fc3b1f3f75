#pragma once

#include <string>

#include "engine/core/Callable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/BannerNetwork.h"
#include "engine/platform/VideoNetwork.h"

namespace engine {
class Runtime;
template <class T>
class Binder;
}  // namespace engine

// The one way the game asks for ads: banners, interstitials, rewarded and
// plain videos, native banners, over the banner network and the video
// network. The first facade created lives on through every scene load; a
// later one removes itself. Callers decide whether ads are wanted.
//
// The handlers write their log line at once and leave everything else (a
// show, a grant) to the start of the next frame with Runtime::post, after
// the frame's other ad events have been heard.
class GoogleAdMobController : public engine::Component {
    ENGINE_COMPONENT(GoogleAdMobController, engine::Component)
public:
    static void bind(engine::Binder<GoogleAdMobController>& b);

    // The live facade; empty before the first one is created.
    static engine::Ref<GoogleAdMobController> Instance(engine::Runtime& runtime);

    engine::BannerNetwork* ad = nullptr;
    std::string zoneId = "rewardedVideo";
    std::string AdmobAppID;
    std::string BannerID;
    std::string IntID;
    std::string RewardedID;
    std::string NativeAdvanceID;
    std::string VideoGameID;

    void InitVideoAds(const std::string& videoGameId);
    void initAdmob();

    void ShowVideoAd();
    void ShowVideoAdAndAdmob();
    void ShowInterstitial();
    void LoadInterstitial();
    void VideoNetworkRewardedAd();
    void ShowVideoAdAndAdmobRewarded();
    void AdmobRewardedVideo();
    // 2000 coins to the scene's wallet, or straight to the stored balance
    // when the scene has none.
    void RewardPlayer();
    // The rewarded placement for a screen that pays its own reward: shown when
    // ready, and `onResult` hears on the main thread whether the player
    // watched it to the end. Nothing is paid here.
    void ShowRewardedVideo(engine::Callable<void(bool finished)> onResult);
    void OnVideoAdsDidFinish(const std::string& placementId, engine::VideoShowResult showResult);

    void ShowSmartBannerAtBottom();
    void ShowSmartBannerAtTop();
    void ShowBannerAtBottom();
    void ShowBannerAtTopCenter();
    void HideBanner();

    void ShowNativeAdvance();
    void ShowNativeAdvanceAtLoading();
    void ShowNativeAdvanceRect();
    void HidenativeAdvance();

    void onInterstitialEvent(const std::string& eventName, const std::string& msg);
    void onBannerEvent(const std::string& eventName, const std::string& msg);
    // Grants once per completed view: on the network's reward event only.
    void onRewardedVideoEvent(const std::string& eventName, const std::string& msg);
    void onNativeBannerEvent(const std::string& eventName, const std::string& msg);

    void awake() override;
    void start() override;

private:
    struct Statics {
        engine::Ref<GoogleAdMobController> Instance;
    };
    using Handler = void (GoogleAdMobController::*)(const std::string&, const std::string&);

    // The wrapper is one shared instance, so a call that comes before start
    // (another object's awake) reaches the same network as `ad` will.
    engine::BannerNetwork& Wrapper();
    engine::BannerEventHandler Forward(Handler handler);
    void ShowBanner(engine::BannerSize size, engine::AdPosition position);
    void ShowNativeBanner(int width, int height, engine::AdPosition position);
};
