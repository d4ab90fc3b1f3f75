// The screen pane: the visible UI laid out as on the player's screen, over
// the camera pane, from the widgets of each update (rectangles in pixels of
// the run's --screen, drawn as shares of it so that they scale with the
// pane). Buttons press the real button. As with the panel list, the
// elements are rebuilt only when the layout changes and updated in place
// otherwise, so that a click is never lost to a rebuild.
"use strict";

const screenLayer = document.getElementById("screen-layer");
const screenBox = document.getElementById("screen-box");
let shownLayout = "";
const alignments = { left: "flex-start", center: "center", right: "flex-end" };

function placeWidget(box, widget, screen) {
  const [left, top, width, height] = widget.rect;
  box.style.left = `${(100 * left) / screen[0]}%`;
  box.style.top = `${(100 * top) / screen[1]}%`;
  box.style.width = `${(100 * width) / screen[0]}%`;
  box.style.height = `${(100 * height) / screen[1]}%`;
}

function buildWidget(widget, labelled) {
  const box = element(widget.button ? "button" : "div", "widget");
  box.dataset.path = widget.path;
  box.title = widget.path;
  if (widget.button) {
    box.type = "button";
    box.classList.add("widget-button");
    box.addEventListener("click", () => send({ do: "press", path: widget.path }));
    // A button without a label or picture of its own shows its name.
    if (!labelled && widget.image === undefined) box.append(element("span", "widget-name", widget.path.split("/").pop()));
  }
  if (widget.image !== undefined) {
    box.classList.add("widget-image");
    if (!widget.image) box.classList.add("widget-plain");
    box.append(element("span", "widget-fill"), element("span", "widget-sprite", widget.image));
  }
  if (widget.slider) box.append(element("span", "widget-track"), element("span", "widget-fill"));
  if (widget.choice !== undefined) box.append(element("span", "widget-choice"));
  if (widget.text !== undefined) box.append(element("span", "widget-text"));
  return box;
}

function fillWidget(box, widget, screen) {
  placeWidget(box, widget, screen);
  if (widget.button) box.disabled = !widget.interactable;
  const fill = box.querySelector(".widget-fill");
  if (fill) fill.style.width = `${100 * widget.fill}%`;
  if (widget.image !== undefined) {
    const [r, g, b, a] = widget.color.map((part) => Math.round(part * 255));
    box.style.setProperty("--tint", `rgba(${r}, ${g}, ${b}, ${a / 255})`);
  }
  const choice = box.querySelector(".widget-choice");
  if (choice && choice.textContent !== widget.choice) choice.textContent = widget.choice;
  const text = box.querySelector(".widget-text");
  if (text) {
    if (text.textContent !== widget.text) text.textContent = widget.text;
    // Sized as a share of the screen's height, so it scales with the pane.
    text.style.fontSize = `${(100 * widget.font_size) / screen[1]}cqh`;
    text.style.textAlign = widget.alignment;
    text.style.justifyContent = alignments[widget.alignment];
  }
}

function showScreen(state) {
  const screen = state.screen;
  screenBox.style.setProperty("--aspect", String(screen[0] / screen[1]));
  const widgets = state.widgets;
  const layout = JSON.stringify(widgets.map((w) => [w.path, w.button, w.image !== undefined, w.slider,
    w.choice !== undefined, w.text !== undefined]));
  if (layout !== shownLayout) {
    const texts = widgets.filter((w) => w.text !== undefined).map((w) => w.path);
    screenLayer.replaceChildren(...widgets.map((w) =>
      buildWidget(w, texts.some((path) => path === w.path || path.startsWith(`${w.path}/`)))));
    shownLayout = layout;
  }
  [...screenLayer.children].forEach((box, i) => fillWidget(box, widgets[i], screen));
}

document.addEventListener("outrider-state", (event) => showScreen(event.detail));
