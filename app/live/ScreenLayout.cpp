/*
 * Flattens the visible UI tree into a list of widgets with pixel rectangles. `lay_out_screen` sets
 * the scale for each root, `lay_out` places every child inside its parent's rectangle and
 * recurses, and `widget` turns one object into a view. Rectangles stay in canvas units with y
 * running up from the bottom until `widget` converts them to pixels measured down from the top. A
 * parent comes before its children, so painting in list order puts children on top.
 */
#include "app/live/ScreenLayout.h"

#include "app/live/UiObjects.h"

#include "engine/assets/Assets.h"
#include "engine/core/EnumNames.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

using engine::ScreenRect;
using engine::SceneObject;

struct Canvas {
    float scale;     // screen pixels per canvas unit
    float height;    // of the screen, in pixels
};

// What the element itself shows, if anything.
std::optional<WidgetView> widget(const SceneObject& object, const ScreenRect& rect, const Canvas& canvas) {
    WidgetView view;
    bool shows = false;
    // All enabled components of an object merge into one widget, so an image and a button on it
    // give a single view. Where two set the same field, as image and slider do with `fill`, the
    // later one wins.
    for (const engine::Component* component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* text = dynamic_cast<const engine::Text*>(component)) {
            view.text = text->text();
            view.font_size = text->font_size() * canvas.scale;
            view.alignment = engine::to_string(text->alignment());
        } else if (const auto* image = dynamic_cast<const engine::Image*>(component)) {
            // An image without a sprite still counts as shown, with an empty name and its colour.
            view.image = image->sprite() != nullptr ? image->sprite()->name : std::string();
            view.color = image->color();
            view.fill = image->fill_amount();
        } else if (const auto* raw = dynamic_cast<const engine::RawImage*>(component)) {
            if (raw->texture() != nullptr) view.image = raw->texture()->name;
        } else if (const auto* slider = dynamic_cast<const engine::Slider*>(component)) {
            const float range = slider->max_value() - slider->min_value();
            view.slider = true;
            // A value of 15 between 10 and 30 gives 5 / 20 = 0.25. An empty range gives 0 and
            // avoids dividing by zero.
            view.fill = range > 0.0f ? (slider->value() - slider->min_value()) / range : 0.0f;
        } else if (const auto* dropdown = dynamic_cast<const engine::Dropdown*>(component)) {
            view.choice = std::string(dropdown->label());
        } else if (const auto* button = dynamic_cast<const engine::Button*>(component)) {
            view.button = true;
            view.interactable = button->interactable();
        } else {
            // Skips the line that sets `shows`, so an object with only other components yields no
            // widget.
            continue;
        }
        shows = true;
    }
    if (!shows) return std::nullopt;
    view.path = object.path();
    view.left = rect.x * canvas.scale;
    // Flips the y axis: on a screen 1080 pixels high at scale 2, a rectangle with y 100 and height
    // 50 has its top at 1080 - 150 * 2 = 780.
    view.top = canvas.height - (rect.y + rect.height) * canvas.scale;
    view.width = rect.width * canvas.scale;
    view.height = rect.height * canvas.scale;
    return view;
}

void lay_out(const SceneObject& object, const ScreenRect& rect, const Canvas& canvas, std::vector<WidgetView>& out) {
    if (auto shown = widget(object, rect, canvas)) out.push_back(std::move(*shown));
    std::vector<const SceneObject*> flowing;
    // Children without a RectTransform share the parent's area as equal rows. They are counted
    // first because the row height depends on how many there are.
    for (const SceneObject* child : object.children())
        if (shows_ui(*child) && child->get_component<engine::RectTransform>() == nullptr) flowing.push_back(child);
    std::size_t row = 0;
    for (const SceneObject* child : object.children()) {
        if (!shows_ui(*child)) continue;
        if (const auto* placed = child->get_component<engine::RectTransform>()) {
            lay_out(*child, placed->rect_in(rect), canvas, out);
            continue;
        }
        // Only a child counted in `flowing` gets this far, so the divisor is at least 1.
        const float height = rect.height / static_cast<float>(flowing.size());
        // Rows fill downwards: three rows in a rectangle with y 0 and height 90 have their tops at
        // 90, 60 and 30. A rectangle is given by its bottom edge, hence `top - height` in the
        // call.
        const float top = rect.y + rect.height - height * static_cast<float>(row++);
        lay_out(*child, {rect.x, top - height, rect.width, height}, canvas, out);
    }
}

}  // namespace

std::vector<WidgetView> lay_out_screen(engine::Runtime& runtime) {
    const engine::Screen& screen = runtime.screen();
    std::vector<WidgetView> widgets;
    for (const SceneObject* root : runtime.world().roots()) {
        if (!shows_ui(*root) || in_the_world(*root)) continue;
        engine::Vec2 made_for{static_cast<float>(engine::Screen::default_width),
                              static_cast<float>(engine::Screen::default_height)};
        if (const auto* own = root->get_component<engine::RectTransform>();
            own != nullptr && own->size().x > 0.0f && own->size().y > 0.0f)
            made_for = own->size();
        // Height alone sets the scale: a canvas made for 540 on a screen 1080 pixels high gives 2.
        // The width in units then follows from the screen, 1920 / 2 = 960, whatever width the
        // canvas was made for.
        const Canvas canvas{static_cast<float>(screen.height) / made_for.y, static_cast<float>(screen.height)};
        lay_out(*root, {0.0f, 0.0f, static_cast<float>(screen.width) / canvas.scale, made_for.y}, canvas, widgets);
    }
    return widgets;
}
