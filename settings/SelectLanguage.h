#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"

namespace engine {
template <class T>
class Binder;
}

// The language dropdown: shows the localization package's current language
// and makes the picked entry current. Its entries stand in a fixed order of
// eleven languages.
class SelectLanguage : public engine::Component {
    ENGINE_COMPONENT(SelectLanguage, engine::Component)
public:
    static void bind(engine::Binder<SelectLanguage>& b);

    engine::Ref<engine::Dropdown> D;

    void languageSelect();

    void start() override;
};
