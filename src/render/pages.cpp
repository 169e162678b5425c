// The three pages: the language chooser, About and the User Guide. About and User Guide share the
// header and the footer with the language buttons and Close.
#include <string>
#include <string_view>

#include "config/ui_text.h"
#include "render/palette.h"
#include "render/panel_parts.h"
#include "render/panels.h"
#include "render/primitives.h"
#include "render/widgets.h"

namespace velora {

namespace {

using platform::Canvas;
using platform::Color;
using platform::TextAlign;

// Radius of the fill; draw_outlined_button insets the border by half a unit, so it runs at 8.5.
constexpr float kButtonRadius = 9.0F;

// The look of an unselected page button: brighter fill, border and label while hot, bold label.
ButtonLook plain_look(bool hot, float label_size) {
    // The values fill ButtonLook by position: fill, border, label colour, label size, and last
    // `hot` as the bold flag. Reordering that struct's fields would change the look here.
    return ButtonLook{hot ? palette::kWhite(0x20) : palette::kWhite(0x12),
                      hot ? palette::kWhite(0x4C) : palette::kWhite(0x22),
                      hot ? palette::kPageButtonTextHot(0xF4) : palette::kPageButtonText(0xD6), label_size,
                      hot};
}

// The title and prompt follow the current language, while the two button labels do not come from
// `texts` and so read the same in either language.
void draw_language_page(Canvas& canvas, const PageBlock& page, const FrameInputs& in, const UiText& texts) {
    draw_text(canvas, texts.language_title, page.title, 17.0F, true, palette::kTextBright(0xFA),
              TextAlign::Center, false);
    draw_text(canvas, texts.language_prompt, page.second, 11.0F, false, palette::kTextMuted(0xAA),
              TextAlign::Center, true);
    // Neither language is shown as chosen: the page asks, it does not tell.
    draw_outlined_button(canvas, page.chinese, kButtonRadius, button_chinese,
                         plain_look(in.hot.kind == HotKind::Chinese, 14.0F));
    // The same two rectangles, page.chinese and page.english, serve the footer of the other pages,
    // where one of them is shown as selected.
    draw_outlined_button(canvas, page.english, kButtonRadius, button_english,
                         plain_look(in.hot.kind == HotKind::English, 14.0F));
}

void draw_about_content(Canvas& canvas, const PageBlock& page, const UiText& texts) {
    // Without a content box there is no column to place the text in, so nothing is drawn here; the
    // header and footer do not depend on it.
    if (!page.content) {
        return;
    }
    const float x = page.content->x;
    const float w = page.content->width;
    const float top = page.page.y;
    // Takes the column from the content box but measures y from the top of the page, so the
    // content box's own y plays no part. With the page at y = 100, at(56, 30) spans 156 to 186.
    auto at = [&](float y, float h) { return RectF{x, top + y, w, h}; };
    draw_text(canvas, product_name, at(56, 30), 21.0F, true, palette::kTextBright(0xFC), TextAlign::Near,
              false);
    // Both lines are joined into one text, so they share one box and one draw call.
    const std::string credit = std::string(texts.about_credit[0]) + "\n" + std::string(texts.about_credit[1]);
    draw_text(canvas, credit, at(87, 36), 11.5F, false, palette::kTextMuted(0xB9), TextAlign::Near, true);
    // One offset per link, 44 units apart; the loop below runs over about_links and indexes this
    // array, so a fourth link needs a fourth offset. The first link's caption takes 130 to 146 and
    // its value 146 to 166; the last value ends at 254, above the rule at 276.5.
    constexpr float kLinkY[3] = {130.0F, 174.0F, 218.0F};
    for (std::size_t i = 0; i < texts.about_links.size(); ++i) {
        draw_text(canvas, texts.about_links[i].caption, at(kLinkY[i], 16), 10.5F, false,
                  palette::kTextFaint(0x8C), TextAlign::Near, false);
        draw_text(canvas, texts.about_links[i].value, at(kLinkY[i] + 16, 20), 12.2F, false,
                  palette::kLink(0xEE), TextAlign::Near, false);
    }
    // Starts at the content column but ends 22 units short of the page's right edge, whatever the
    // content's width is.
    plain_line(canvas, x, top + 276.5F, page.page.right() - 22.0F, top + 276.5F, palette::kWhite(0x16));
    draw_text(canvas, texts.copyright_line, at(287, 18), 11.2F, true, palette::kTextSoft(0xDE),
              TextAlign::Near, false);
    draw_text(canvas, texts.licence_summary, at(309, 70), 10.5F, false, palette::kTextMuted(0x96),
              TextAlign::Near, true);
}

void draw_guide_content(Canvas& canvas, const PageBlock& page, const UiText& texts) {
    if (!page.content) {
        return;
    }
    const RectF& c = *page.content;
    for (std::size_t i = 0; i < texts.guide_sections.size(); ++i) {
        // Unlike About, the sections hang from the content box's own y. Each takes 62 units: the
        // heading 0 to 17, the body 18 to 54, then 8 units free before the next, so the third
        // section starts 124 units down.
        const float y = c.y + 62.0F * static_cast<float>(i);
        draw_text(canvas, texts.guide_sections[i].heading, RectF{c.x, y, c.width, 17}, 12.2F, true,
                  palette::kTextSoft(0xEC), TextAlign::Near, false);
        draw_text(canvas, texts.guide_sections[i].body, RectF{c.x, y + 18, c.width, 36}, 10.5F, false,
                  palette::kTextMuted(0xA8), TextAlign::Near, true);
    }
}

void draw_language_button(Canvas& canvas, const RectF& rect, std::string_view label, bool selected,
                          bool hot) {
    // The selected look wins over hover: the button of the current language does not change under
    // the pointer.
    if (selected) {
        draw_outlined_button(canvas, rect, kButtonRadius, label,
                             ButtonLook{palette::kAccent(0x38), palette::kAccent(0xA5),
                                        palette::kTextBright(0xFA), 10.8F, true});
        return;
    }
    draw_outlined_button(canvas, rect, kButtonRadius, label, plain_look(hot, 10.8F));
}

void draw_footer(Canvas& canvas, const PageBlock& page, const FrameInputs& in, const UiText& texts) {
    // The separator is optional in the layout; the buttons are drawn with or without it.
    if (page.footer_separator) {
        const LineF& l = *page.footer_separator;
        plain_line(canvas, l.from.x, l.from.y, l.to.x, l.to.y, palette::kWhite(0x18));
    }
    // One flag decides both buttons, so exactly one is selected; a language other than English
    // selects the Chinese one.
    const bool english = in.language == Language::English;
    draw_language_button(canvas, page.chinese, button_chinese, !english, in.hot.kind == HotKind::Chinese);
    draw_language_button(canvas, page.english, button_english, english, in.hot.kind == HotKind::English);
    // A Close rectangle with no width means there is no such button to draw.
    if (page.close.width > 0.0F) {
        draw_outlined_button(canvas, page.close, kButtonRadius, texts.page_close,
                             plain_look(in.hot.kind == HotKind::Close, 11.0F));
    }
}

}  // namespace

// Paints back to front: card frame, then text, then buttons, each over the one before. With no
// page open it returns before opening a layer.
void draw_page(Canvas& canvas, const FrameInputs& inputs) {
    const DockLayout& layout = inputs.layout;
    if (layout.page_kind == PageKind::None) {
        return;
    }
    const PageBlock& page = layout.page;
    const UiText& texts = ui_text(inputs.language);
    // The frame, the text and the buttons are layers of their own: the pointer over a button
    // redraws the buttons alone. The frame and the text follow from the scale, language and size
    // alone, so their pictures are kept for the session: a page shown again is composited.
    {
        // The braces end this layer before the next begins. Were it still open, the next begin
        // would count as nested and the changing buttons would be recorded into the static
        // picture.
        const CanvasLayer layer(canvas, CanvasLayer::Kind::Static);
        draw_card_frame(canvas, page.page, kPanelRadius);
    }
    if (layout.page_kind == PageKind::Language) {
        // Title, prompt and buttons share one ordinary layer here, because the buttons change with
        // the pointer. The return keeps the header and footer of the other pages off this one.
        const CanvasLayer layer(canvas);
        draw_language_page(canvas, page, inputs, texts);
        return;
    }
    {
        const CanvasLayer layer(canvas, CanvasLayer::Kind::Static);
        const bool about = layout.page_kind == PageKind::About;
        // Without a separator in the layout the line falls 44 units below the page's top: 144 for
        // a page at y = 100.
        const float separator_y = page.header_separator ? page.header_separator->from.y : page.page.y + 44.0F;
        draw_page_header(canvas, page.page, page.title, page.second, separator_y,
                         about ? texts.about_title : texts.guide_title);
        if (about) {
            draw_about_content(canvas, page, texts);
        } else {
            draw_guide_content(canvas, page, texts);
        }
    }
    // Not static, since its calls change with the pointer and the language; it stays open until
    // the function returns, after the footer is drawn.
    const CanvasLayer layer(canvas);
    draw_footer(canvas, page, inputs, texts);
}

}  // namespace velora
