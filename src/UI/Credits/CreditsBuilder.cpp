/*
 * Builds the credits in code, as one shared panel with two ways of rolling. BuildPanel makes the
 * backdrop, the scroll view, the fades and the CreditsMenu, and has FillContent stack the rows
 * from the constant tables through small helpers such as Line, Gap and AddWork. BuildFinalCredits
 * then adds a CreditsScroller and keeps the roll from catching the pointer, while
 * BuildMainMenuCredits adds an AutoScrolling tied to the player's drags and a back button.
 * ScrollViewOf finds the roll again later by its object name, so that name is part of the
 * contract.
 */
#include "UI/Credits/CreditsBuilder.h"

#include <string>

#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/Credits/AutoScrolling.h"
#include "UI/Credits/CreditsMenu.h"
#include "UI/Credits/CreditsScroller.h"
#include "UI/LocalizedText.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"

using eng::UIFactory;

namespace {

// Width of ordinary rows and gaps, in canvas units. The scroll view is made 80 wider, so changing
// this moves the view's edges too.
constexpr float COLUMN_WIDTH = 1180;
// Notices are long and set small, so their labels are narrower than the column to keep the lines
// readable.
constexpr float NOTICE_WIDTH = 1040;
// The roll's view leaves this much of the screen free above and below (the back button's row).
constexpr float VIEW_INSET_TOP = 40;
constexpr float VIEW_INSET_BOTTOM = 40;

// The licence notices travel with the software; they are shown as their authors wrote them, in
// English, whatever the language.
constexpr const char* ZLIB_NOTICE =
    "This software is provided 'as-is', without any express or implied warranty. In no event will the "
    "authors be held liable for any damages arising from the use of this software.\n"
    "Permission is granted to anyone to use this software for any purpose, including commercial "
    "applications, and to alter it and redistribute it freely, subject to the following restrictions:\n"
    "1. The origin of this software must not be misrepresented; you must not claim that you wrote the "
    "original software. If you use this software in a product, an acknowledgment in the product "
    "documentation would be appreciated but is not required.\n"
    "2. Altered source versions must be plainly marked as such, and must not be misrepresented as being "
    "the original software.\n"
    "3. This notice may not be removed or altered from any source distribution.";

constexpr const char* MIT_NOTICE =
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
    "associated documentation files (the \"Software\"), to deal in the Software without restriction, "
    "including without limitation the rights to use, copy, modify, merge, publish, distribute, "
    "sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is "
    "furnished to do so, subject to the following conditions:\n"
    "The above copyright notice and this permission notice shall be included in all copies or "
    "substantial portions of the Software.\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT "
    "NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND "
    "NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES "
    "OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN "
    "CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.";

constexpr const char* BSD3_NOTICE =
    "Redistribution and use in source and binary forms, with or without modification, are permitted "
    "provided that the following conditions are met:\n"
    "1. Redistributions of source code must retain the above copyright notice, this list of conditions "
    "and the following disclaimer.\n"
    "2. Redistributions in binary form must reproduce the above copyright notice, this list of "
    "conditions and the following disclaimer in the documentation and/or other materials provided with "
    "the distribution.\n"
    "3. The names of the authors may not be used to endorse or promote products derived from this "
    "software without specific prior written permission.\n"
    "THIS SOFTWARE IS PROVIDED BY THE AUTHORS ``AS IS'' AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, "
    "BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE "
    "ARE DISCLAIMED. IN NO EVENT SHALL THE AUTHORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, "
    "SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF "
    "SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED "
    "AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE "
    "OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY "
    "OF SUCH DAMAGE.";

constexpr const char* BITSTREAM_VERA_NOTICE =
    "Permission is hereby granted, free of charge, to any person obtaining a copy of the fonts "
    "accompanying this license (\"Fonts\") and associated documentation files (the \"Font Software\"), "
    "to reproduce and distribute the Font Software, including without limitation the rights to use, "
    "copy, merge, publish, distribute, and/or sell copies of the Font Software, and to permit persons to "
    "whom the Font Software is furnished to do so, subject to the following conditions:\n"
    "The above copyright and trademark notices and this permission notice shall be included in all "
    "copies of one or more of the Font Software typefaces.\n"
    "The Font Software may be modified, altered, or added to, and in particular the designs of glyphs or "
    "characters in the Fonts may be modified and additional glyphs or characters may be added to the "
    "Fonts, only if the fonts are renamed to names not containing either the words \"Bitstream\" or the "
    "word \"Vera\".\n"
    "This License becomes null and void to the extent applicable to Fonts or Font Software that has been "
    "modified and is distributed under the \"Bitstream Vera\" names.\n"
    "The Font Software may be sold as part of a larger software package but no copy of one or more of "
    "the Font Software typefaces may be sold by itself.\n"
    "THE FONT SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING "
    "BUT NOT LIMITED TO ANY WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND "
    "NONINFRINGEMENT OF COPYRIGHT, PATENT, TRADEMARK, OR OTHER RIGHT. IN NO EVENT SHALL BITSTREAM OR THE "
    "GNOME FOUNDATION BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, INCLUDING ANY GENERAL, SPECIAL, "
    "INDIRECT, INCIDENTAL, OR CONSEQUENTIAL DAMAGES, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, "
    "ARISING FROM, OUT OF THE USE OR INABILITY TO USE THE FONT SOFTWARE OR FROM OTHER DEALINGS IN THE "
    "FONT SOFTWARE.\n"
    "Except as contained in this notice, the names of Gnome, the Gnome Foundation, and Bitstream Inc., "
    "shall not be used in advertising or otherwise to promote the sale, use or other dealings in this "
    "Font Software without prior written authorization from the Gnome Foundation or Bitstream Inc., "
    "respectively.";

constexpr const char* APACHE_NOTICE =
    "Licensed under the Apache License, Version 2.0 (the \"License\"); you may not use this file except "
    "in compliance with the License. You may obtain a copy of the License at "
    "http://www.apache.org/licenses/LICENSE-2.0\n"
    "Unless required by applicable law or agreed to in writing, software distributed under the License "
    "is distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express "
    "or implied. See the License for the specific language governing permissions and limitations under "
    "the License.\n"
    "Also available under the GNU General Public License, version 3 or later, with the font embedding "
    "exception.";

// The key names the localized role title and also serves as the title row's object name; the names
// are shown as written in every language.
struct Role {
    const char* key;
    const char* names;
};
// The studio, role by role.
constexpr Role ROLES[] = {
    {"credits_role_design", "Cobbleton"},
    {"credits_role_programming", "Halvenor"},
    {"credits_role_art", "Cobbleton"},
    {"credits_role_audio", "Halvenor"},
    {"credits_role_writing", "Cobbleton  ·  Halvenor"},
    {"credits_role_localization", "Tarnwick"},
    {"credits_role_testing", "Tarnwick"},
};

struct Work {
    const char* name;
    const char* copyright;
    const char* licence;
    const char* notice;
};
// Shown in this order. Entries under the same licence share one notice constant, so an edit to
// that constant changes each of them.
constexpr Work SOFTWARE[] = {
    {"SDL2", "Copyright (C) 1997-2023 Sam Lantinga <slouken@libsdl.org>", "zlib License", ZLIB_NOTICE},
    {"SDL2_image", "Copyright (C) 1997-2023 Sam Lantinga <slouken@libsdl.org>", "zlib License", ZLIB_NOTICE},
    {"SDL2_ttf", "Copyright (C) 2001-2022 Sam Lantinga <slouken@libsdl.org>", "zlib License", ZLIB_NOTICE},
    {"SDL2_mixer", "Copyright (C) 1997-2022 Sam Lantinga <slouken@libsdl.org>", "zlib License", ZLIB_NOTICE},
    {"nlohmann-json", "Copyright (c) 2013-2022 Niels Lohmann", "MIT License", MIT_NOTICE},
    {"libzip", "Copyright (C) 1999-2020 Dieter Baron and Thomas Klausner", "BSD 3-Clause License",
     BSD3_NOTICE},
};
// The notices here name their own fonts or licence terms, so a font added to the list needs the
// text that belongs to it, not a neighbour's.
constexpr Work FONTS[] = {
    {"DejaVu",
     "Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved. Bitstream Vera is a trademark of "
     "Bitstream, Inc. DejaVu changes are in public domain.",
     "Bitstream Vera Fonts License", BITSTREAM_VERA_NOTICE},
    {"WenQuanYi Micro Hei",
     "Copyright (c) 2008-2009 The WenQuanYi Project Board of Trustees, Qianqian Fang and mozbug. Based on "
     "the Droid fonts, Copyright (c) 2006-2008 Google Corporation.",
     "Apache License 2.0", APACHE_NOTICE},
};

// The base of the text rows. The height given here is only a starting value of 1.4 times the font
// size, 78.4 for size 56; wrapped text can need far more, which is why BuildPanel lets the
// column's layout control row heights.
eng::Label* Line(eng::GameObject* column, const std::string& name, const std::string& text, float size,
                 eng::Color color, float width = COLUMN_WIDTH) {
    eng::Label* label = UIFactory::CreateLabel(column, name, text, size, {}, {width, size * 1.4f});
    label->color = color;
    label->wrap = true;
    // Rows must not catch the pointer, so that a drag begun on text reaches what lies behind it.
    label->raycastTarget = false;
    return label;
}

// A bold gold row with localized text. The label starts empty because the binding supplies the
// words, and it is returned so that callers can recolour it, as FillContent does for the cream
// headings.
eng::Label* Heading(eng::GameObject* column, const char* key, float size = 56) {
    eng::Label* label = Line(column, key, "", size, eng::Palette::GOLD);
    label->bold = true;
    LocalizedText::BindNow(label, key);
    return label;
}

void Gap(eng::GameObject* column, float height) {
    eng::RectTransform* gap = UIFactory::CreateRect(column, "Gap", {}, {COLUMN_WIDTH, height});
    // An empty rect has no content to take a height from, so the layout element states it; without
    // it the controlling layout could collapse the gap. The column's spacing of 6 is added on both
    // sides: a gap of 70 separates its neighbours by 82.
    gap->gameObject()->AddComponent<eng::LayoutElement>()->preferredHeight = height;
}

// Takes more room than its picture: two gaps of 50, the 48 high image and four spacings of 6 put
// 172 units between the rows around it.
void Divider(eng::GameObject* column) {
    Gap(column, 50);
    eng::Image* line = UIFactory::CreateImage(column, "Divider", "CreditsDivider", {}, {520, 48});
    line->preserveAspect = true;
    line->raycastTarget = false;
    // Fixes the row at 48, whatever size the sprite itself would ask for.
    line->gameObject()->AddComponent<eng::LayoutElement>()->preferredHeight = 48;
    Gap(column, 50);
}

// One label per work (a roll of many rows is laid out again every frame): its name, copyright,
// licence and notice as rich text.
void AddWork(eng::GameObject* column, const Work& work) {
    // The tags override the label's base size, so only the notice is drawn at 22. The lines
    // holding a single space are spacers: the one at size 10 parts the licence from the notice,
    // and the one at size 40 keeps this work apart from the next without another row.
    const std::string text = std::string("<size=44><b><color=#FFF4DC>") + work.name +
                             "</color></b></size>\n<size=26><color=#F6E6C4>" + work.copyright +
                             "</color></size>\n<size=28><color=#FFE08A>" + work.licence +
                             "</color></size>\n<size=10> </size>\n" + work.notice + "\n<size=40> </size>";
    eng::Label* label = Line(column, work.name, text, 22, eng::Palette::SILVER, NOTICE_WIDTH);
    // Text starts at the top edge, so if the label is ever taller than its text the spare room
    // falls below the notice and not above the name.
    label->alignment = eng::Label::Align::Top;
}

// The roll's rows, from the game's name to the last thank-you.
void FillContent(eng::GameObject* column, float leadIn, float leadOut) {
    // The empty room before the first row and after the last one decides where the roll begins and
    // ends, so each kind of panel passes its own values.
    Gap(column, leadIn);
    eng::Image* emblem = UIFactory::CreateImage(column, "Emblem", "MainMenuEmblem", {}, {300, 200});
    emblem->preserveAspect = true;
    emblem->raycastTarget = false;
    emblem->gameObject()->AddComponent<eng::LayoutElement>()->preferredHeight = 200;
    eng::Label* title = Line(column, "Game Title", "Scratch Table", 96, eng::Palette::GOLD_LIGHT);
    title->bold = true;
    Heading(column, "credits_title", 48)->color = eng::Palette::CREAM;
    Divider(column);

    Heading(column, "credits_studio");
    Line(column, "Studio", "Tarnwick", 64, eng::Palette::CREAM)->bold = true;
    Gap(column, 70);
    for (const Role& role : ROLES) {
        eng::Label* heading = Line(column, role.key, "", 32, eng::Palette::GOLD);
        LocalizedText::BindNow(heading, role.key);
        // Object names repeat from here on: each role adds another "Names" and "Gap", so a row
        // cannot be told from the others by those names.
        Line(column, "Names", role.names, 46, eng::Palette::CREAM);
        Gap(column, 44);
    }
    Divider(column);

    Heading(column, "credits_software");
    Gap(column, 40);
    for (const Work& work : SOFTWARE) AddWork(column, work);
    Divider(column);

    Heading(column, "credits_fonts");
    Gap(column, 40);
    for (const Work& work : FONTS) AddWork(column, work);
    Divider(column);

    Heading(column, "credits_players", 44)->color = eng::Palette::CREAM;
    Gap(column, 40);
    Heading(column, "credits_thanks", 72);
    // Has to stay last: it lets the thank-you scroll up from the bottom edge before the roll
    // reaches its end.
    Gap(column, leadOut);
}

// Plain pointers to what BuildPanel made, handed to the two builders for their finishing touches.
// It owns nothing and is meant to be used up within the build.
struct Panel {
    eng::GameObject* root = nullptr;
    eng::GameObject* panel = nullptr;
    eng::ScrollRect* scroll = nullptr;
    CreditsMenu* menu = nullptr;
};

// The one layout both panels share: an opaque backdrop that catches the pointer, the roll's view
// between fades at its top and bottom, and the column of rows.
Panel BuildPanel(eng::GameObject* canvas, const std::string& name, bool final) {
    Panel p;
    p.root = UIFactory::CreateStretched(canvas, name)->gameObject();
    // A child of the root, which carries the CreditsMenu. Switching this panel off hides all that
    // is drawn while the menu's own object stays active.
    p.panel = UIFactory::CreateStretched(p.root, "Panel")->gameObject();
    eng::Image* backdrop = UIFactory::CreateImage(p.panel, "Backdrop", "CreditsBackdrop");
    backdrop->rectTransform()->Stretch(0);
    backdrop->raycastTarget = true;

    p.scroll = UIFactory::CreateScrollView(p.panel, "Roll", {}, {COLUMN_WIDTH + 80, 0});
    eng::RectTransform* view = p.scroll->GetComponent<eng::RectTransform>();
    // Centred across and stretched from bottom to top. On a stretched axis sizeDelta is added to
    // the parent's size, so -80 makes the view 1000 high on a panel of 1080.
    view->SetAnchors({0.5f, 0}, {0.5f, 1});
    view->pivot = {0.5f, 0.5f};
    view->sizeDelta = {COLUMN_WIDTH + 80, -(VIEW_INSET_TOP + VIEW_INSET_BOTTOM)};
    // Moves the centre by half the difference of the insets. Both are 40 now, so this is 0; a top
    // inset of 100 would give -30 and keep both margins exact.
    view->anchoredPosition = {0, (VIEW_INSET_BOTTOM - VIEW_INSET_TOP) / 2};
    // The final roll gets no inertia, so no leftover drag speed adds to its movement; the menu's
    // roll can be flung by hand.
    p.scroll->inertia = !final;
    p.scroll->movementType = eng::ScrollRect::MovementType::Clamped;
    eng::RectTransform* content = p.scroll->content.Get();
    // The content must already have its VerticalLayoutGroup from CreateScrollView. Height control
    // is what lets wrapped labels grow and makes the preferred heights of gaps and images count.
    auto* layout = content->GetComponent<eng::VerticalLayoutGroup>();
    layout->childControlHeight = true;
    layout->spacing = 6;

    // The final roll comes in from below and leaves its thank-you in the middle of the screen; the
    // menu's shows its first rows at once.
    const float viewHeight = 1080 - VIEW_INSET_TOP - VIEW_INSET_BOTTOM;
    // With a view of 1000, the final roll's lead-in of 1000 puts the first row just below the
    // view. Its lead-out of 440 leaves the last heading, about 100 high, centred near 500 when the
    // roll ends. The figures assume a canvas 1080 high, so other aspects come out slightly
    // different.
    FillContent(content->gameObject(), final ? viewHeight : 130, final ? viewHeight / 2 - 60 : 160);

    // The roll fades out under its top and bottom edges, across the whole width.
    for (bool top : {true, false}) {
        // Made after the roll, so the fades are drawn over the text and not beneath it.
        eng::Image* fade = UIFactory::CreateImage(p.panel, top ? "Fade Top" : "Fade Bottom",
                                                  top ? "CreditsFade" : "CreditsFadeBottom", {}, {0, 130});
        eng::RectTransform* rt = fade->rectTransform();
        rt->SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
        rt->pivot = {0.5f, top ? 1.0f : 0.0f};
        rt->sizeDelta = {0, 130};
        // Each fade begins 20 units outside the view's edge. At the top it covers 20 to 150 below
        // the panel's edge while the view starts at 40, so 110 units of the roll fade and no hard
        // edge shows.
        rt->anchoredPosition = {0, top ? -VIEW_INSET_TOP + 20 : VIEW_INSET_BOTTOM - 20};
        // The fades lie over the roll and would otherwise swallow drags begun near its edges.
        fade->raycastTarget = false;
    }

    p.menu = p.root->AddComponent<CreditsMenu>();
    p.menu->creditsPanel = p.panel;
    p.menu->finalCredits = final;
    return p;
}

}  // namespace

// Accepts a null canvas and then makes its own with a 1920 by 1080 reference, weighing width and
// height equally. No back button is set here, and CreditsMenu is told through finalCredits that it
// runs the final kind.
CreditsBuilder::FinalCredits CreditsBuilder::BuildFinalCredits(
    eng::GameObject* canvas, std::vector<eng::Weak<eng::GameObject>> objectsToDisable) {
    if (!canvas)
        canvas = UIFactory::CreateCanvas("Final Credits", {1920, 1080}, 0.5f, FINAL_CREDITS_CANVAS_ORDER)
                     ->gameObject();
    Panel p = BuildPanel(canvas, "Final Credits", true);
    p.menu->objectsToDisable = std::move(objectsToDisable);
    // Dragging a roll that rolls itself would only fight it: the view lets the pointer through to
    // the backdrop, which holds it.
    if (auto* view = p.scroll->GetComponent<eng::Image>()) view->raycastTarget = false;
    // Sits on the same object as the scroll view and is returned beside the menu, so the caller
    // can reach both.
    auto* scroller = p.scroll->gameObject()->AddComponent<CreditsScroller>();
    scroller->scrollRect = p.scroll;
    return {p.menu, scroller};
}

// Unlike the final credits, this makes no canvas of its own: the caller supplies the one the panel
// belongs to.
CreditsMenu* CreditsBuilder::BuildMainMenuCredits(eng::GameObject* canvas,
                                                  std::vector<eng::Weak<eng::GameObject>> objectsToDisable) {
    Panel p = BuildPanel(canvas, "Credits", false);
    p.menu->objectsToDisable = std::move(objectsToDisable);
    auto* roll = p.scroll->gameObject()->AddComponent<AutoScrolling>();
    roll->scroll = p.scroll;
    roll->scrollSpeed = 60;
    roll->verticalMoveDirection = -1;
    // The share of the speed gap closed per second: at 60 frames a second each frame closes 1.5 /
    // 60, or 2.5 percent, so the roll starts softly.
    roll->accelerationTime = 1.5f;
    roll->finalCutscene = false;
    roll->stopDoingManualScrolling = true;
    roll->timeBeforeGoingToAutoScrolling = 2.5f;
    // The player's drag takes over; a while after letting go the roll goes on from there.
    eng::Weak<AutoScrolling> weakRoll(roll);
    // The subscriptions are kept by the roll itself, and the handlers hold only a weak handle, so
    // a drag event that arrives after the roll is gone does nothing. Begin and end belong
    // together: without the second, one drag would stop the roll until the panel is enabled again.
    roll->subscriptions += p.scroll->onBeginDrag.Subscribe([weakRoll] {
        if (AutoScrolling* r = weakRoll.Get()) r->StopScrolling();
    });
    roll->subscriptions += p.scroll->onEndDrag.Subscribe([weakRoll] {
        if (AutoScrolling* r = weakRoll.Get()) r->SetTimeToBeginAutoScrolling();
    });

    // Added after BuildPanel has finished, so it lies above the backdrop and the fades and can
    // take the click. Its caption is left empty for the binding below.
    TarnwickButton* back = TarnwickButton::Create(p.panel, "Back", "", "Button_Blue", {}, {260, 104});
    eng::RectTransform* rt = back->GetComponent<eng::RectTransform>();
    // Anchors and pivot are all the top left corner, so the offset reads as 48 to the right and 40
    // down from the panel's corner, whatever the screen's size.
    rt->SetAnchors({0, 1}, {0, 1});
    rt->pivot = {0, 1};
    rt->anchoredPosition = {48, -40};
    // The caption and its underlay must get the same text and size limits, or the two copies would
    // no longer line up. Automatic sizing between 20 and 40 lets longer translations fit the 260
    // wide button.
    for (eng::Label* l : {back->label.Get(), back->labelUnderlay.Get()}) {
        if (!l) continue;
        l->autoSize = true;
        l->minSize = 20;
        l->maxSize = 40;
        l->bold = true;
        LocalizedText::BindNow(l, "back");
    }
    p.menu->backButton = back->button;
    return p.menu;
}

// Looks up the child named "Roll" that BuildPanel creates; renaming it there without changing this
// makes the result null. A missing menu, panel, child or scroll view also gives null, so callers
// have to check.
eng::ScrollRect* CreditsBuilder::ScrollViewOf(const CreditsMenu* menu) {
    if (!menu) return nullptr;
    eng::GameObject* panel = menu->creditsPanel.Get();
    eng::GameObject* roll = panel ? panel->Find("Roll") : nullptr;
    return roll ? roll->GetComponent<eng::ScrollRect>() : nullptr;
}
