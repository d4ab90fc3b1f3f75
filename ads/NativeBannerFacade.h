#pragma once

class GoogleAdMobController;
namespace engine {
class Component;
}

// The ad facade that a native-banner marker asks to show or hide its banner,
// or null when the run has none: a scene started on its own, without the
// splash that brings the facade, still plays, without native banners. The
// first marker that finds no facade says so in one warning for the run.
GoogleAdMobController* native_banner_facade(engine::Component& marker);
