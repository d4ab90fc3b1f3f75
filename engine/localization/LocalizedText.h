#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// Shows one term of the localization tables in the Text on its object, in
// the current language, from the moment it is enabled and after every change
// of language:
//     - Text
//     - LocalizedText: { term: sound }
class LocalizedText : public Component {
    ENGINE_COMPONENT(LocalizedText, Component)
public:
    static void bind(Binder<LocalizedText>& b);

    const std::string& term() const noexcept { return term_; }
    // A term missing from the tables, or a missing Text, is a warning and
    // leaves the text as it is.
    void localize();

    void on_enable() override;

private:
    std::string term_;
};

}  // namespace engine
