// The paged flow menu: pages of a grid of large buttons, swiped sideways.
#include "menus/PagedFlowMenu.h"

#include "framework/SceneNames.h"
#include "localization/LanguageUtils.h"

#include <algorithm>
#include <cmath>

#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "input/TouchScreen.h"
#include "menus/ThemeMenu.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "platform/Prefs.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::GUI;
using platform::Rect;

bool PagedFlowMenu::IS_MAGNETIC = platform::PerRunStart(IS_MAGNETIC, false);

void PagedFlowMenu::Describe(platform::TypeBuilder<PagedFlowMenu>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<TouchScreen, platform::AudioSource>();
    t.Field("buttonRowsPerPage", &PagedFlowMenu::buttonRowsPerPage);
    t.Field("buttonColumnsPerPage", &PagedFlowMenu::buttonColumnsPerPage);
    t.Field("baseDisplayAreaWidth", &PagedFlowMenu::baseDisplayAreaWidth);
    t.Field("baseDisplayAreaHeight", &PagedFlowMenu::baseDisplayAreaHeight);
    t.Field("spaceBtwColumns", &PagedFlowMenu::spaceBtwColumns, CanBeZero);
    t.Field("spaceBtwRows", &PagedFlowMenu::spaceBtwRows, CanBeZero);
    t.Field("spaceBtwPages", &PagedFlowMenu::spaceBtwPages, CanBeZero);
    t.Field("reservedOnTop", &PagedFlowMenu::reservedOnTop, CanBeZero);
    t.Field("centerPageIfNotFull", &PagedFlowMenu::centerPageIfNotFull);
    t.Field("keepPagesOnScreen", &PagedFlowMenu::keepPagesOnScreen);
    t.Field("minButtonHeight", &PagedFlowMenu::minButtonHeight, CanBeZero);
    t.Field("floorKeepsClearAtBottom", &PagedFlowMenu::floorKeepsClearAtBottom, CanBeZero);
    t.StaticField("IS_MAGNETIC", &PagedFlowMenu::IS_MAGNETIC);
    t.ProtectedField("touchScreen", &PagedFlowMenu::touchScreen);
    t.ProtectedField("audioSource", &PagedFlowMenu::audioSource);
}
PLATFORM_REGISTER_COMPONENT(PagedFlowMenu);

std::string PagedFlowMenu::PageInFocusPrefKey() { return engine().activeSceneName() + "_page_in_focus"; }

void PagedFlowMenu::Start() {
    // A swipe on a touch screen that stopped wherever the finger let go would leave buttons
    // cut at both edges: there the row always glides into place.
    onTouchScreen = engine().backend().HasTouchScreen();
    nButtons = GetNumButtons();
    LayOut();
    // Used as stored: a page that no longer exists leaves the row scrolled past its end
    // until the first drag or dot press puts it right.
    FocusOnPage(engine().prefs().GetInt(PageInFocusPrefKey(), 0));
    isLaidOut = true;
}

void PagedFlowMenu::OnScreenSizeChanged() {
    if (!isLaidOut) return;
    // The first button of the page in focus stays in sight when the pages hold more or fewer.
    const int firstInFocus = row.inFocus() * buttonsPerPage;
    LayOut();
    FocusOnPage(buttonsPerPage > 0 && firstInFocus >= 0 ? firstInFocus / buttonsPerPage : row.inFocus());
}

void PagedFlowMenu::LayOut() {
    const float s = GUIScale::Scale();
    const platform::Vector2 screen = engine().screenSize();
    if (buttonRowsPerPage > kMaxPerPage || buttonColumnsPerPage > kMaxPerPage) {
        platform::Log::Error("PagedFlowMenu: a page of " + std::to_string(buttonRowsPerPage) + " rows and " +
                             std::to_string(buttonColumnsPerPage) + " columns is cut down to at most " +
                             std::to_string(kMaxPerPage) + " of each");
        buttonRowsPerPage = std::min(buttonRowsPerPage, kMaxPerPage);
        buttonColumnsPerPage = std::min(buttonColumnsPerPage, kMaxPerPage);
    }
    int rowsHere = buttonRowsPerPage, columnsHere = buttonColumnsPerPage;
    float rows = float(rowsHere), columns = float(columnsHere);

    rectExitBtn = GUIUtils::MakeRect(4, 4, 48, 48);
    // A page keeps clear of the close button above it and of the dots below it, and of
    // the screen's sides: on a narrow or upright screen it is drawn smaller.
    const float pageW = (baseDisplayAreaWidth + spaceBtwColumns * (columns - 1)) * s;
    const float pageH = (baseDisplayAreaHeight + spaceBtwRows * (rows - 1)) * s;
    const float reserved = reservedOnTop + reservedByOthers;
    const float roomW = screen.x - 16 * s, roomH = screen.y - reserved - 2 * 56 * s;
    float fit = 1, bottomBand = 0;
    if (keepPagesOnScreen && pageW > 0 && pageH > 0) fit = std::clamp(std::min(roomW / pageW, roomH / pageH), 0.1f, 1.f);
    // The gaps are not taken out of the display area: a page is wider than it by the gaps.
    fButtonWidth = baseDisplayAreaWidth * s * fit / columns;
    fButtonHeight = baseDisplayAreaHeight * s * fit / rows;
    fSpaceBetweenColumns = spaceBtwColumns * s * fit;
    fSpaceBetweenRows = spaceBtwRows * s * fit;
    if (minButtonHeight > 0 && fButtonHeight < minButtonHeight * s && rows > 0 && columns > 0) {
        // Buttons of the floor's height in their own shape, as many as the room takes (at
        // least one); a single column narrower than a button gets the room's width.
        const float h = minButtonHeight * s;
        const float w = baseDisplayAreaWidth / columns / (baseDisplayAreaHeight / rows) * h;
        fSpaceBetweenColumns = spaceBtwColumns * s;
        fSpaceBetweenRows = spaceBtwRows * s;
        if (screen.y > screen.x) bottomBand = floorKeepsClearAtBottom * s;
        rowsHere = std::max(1, int((roomH - bottomBand + fSpaceBetweenRows) / (h + fSpaceBetweenRows)));
        columnsHere = std::max(1, int((roomW + fSpaceBetweenColumns) / (w + fSpaceBetweenColumns)));
        rows = float(rowsHere);
        columns = float(columnsHere);
        fButtonHeight = h;
        fButtonWidth = std::min(w, roomW);
    }
    rowsInPage = rowsHere;
    columnsInPage = columnsHere;
    buttonsPerPage = rowsHere * columnsHere;
    fDotSize = 24 * s;
    nPages = buttonsPerPage > 0 ? (nButtons + buttonsPerPage - 1) / buttonsPerPage : 0;

    float pageWidth = fButtonWidth * columns + fSpaceBetweenColumns * (columns - 1);
    float pageHeight = fButtonHeight * rows + fSpaceBetweenRows * (rows - 1);
    // A smaller page keeps its proportions, gap to its neighbours included: they stay in view
    // beside it, telling that there is more to swipe to.
    fSpaceBetweenPages = spaceBtwPages * s * fit;
    rectPageInFocus = {(screen.x - pageWidth) * 0.5f, (reserved + screen.y - bottomBand) * 0.5f - pageHeight * 0.5f, pageWidth,
                       pageHeight};
    row.LayOut(pageWidth, fSpaceBetweenPages, nPages);
    row.SetMirrored(LanguageUtils::IsCurrentLanguageRightToLeft());
}

void PagedFlowMenu::FocusOnPage(int nPage) { row.Focus(nPage); }

void PagedFlowMenu::ReserveOnTop(float pixels) {
    if (pixels == reservedByOthers) return;
    reservedByOthers = pixels;
    if (!isLaidOut) return;
    LayOut();
    FocusOnPage(row.inFocus());
}

void PagedFlowMenu::OnClosePressed() { loadingLevelProgress = engine().LoadSceneAsync(SceneNames::START_SCREEN); }

void PagedFlowMenu::OnEnable() {
    if (touchScreen && !row.following()) row.Follow(*touchScreen);
}

void PagedFlowMenu::OnDisable() {
    row.Unfollow();
    // Before the set-up the page in focus has not been read yet; writing it would forget
    // the remembered one.
    if (isLaidOut) engine().prefs().SetInt(PageInFocusPrefKey(), row.inFocus());
}

void PagedFlowMenu::Update() {
    if (ThemeMenu::IsOpen()) return;  // the themes over the page take the keys
    if (IS_MAGNETIC || onTouchScreen) row.Glide(engine().deltaTime(), fListMagnetSpeed);
    if (engine().input().GetKeyDown(platform::KeyCode::Escape)) OnClosePressed();
}

bool PagedFlowMenu::DrawPopupMessage() {
    if (sPopupMessage.empty()) return false;
    Popup::Draw(sPopupMessage, audioSource.Get(), [this] { sPopupMessage.clear(); });
    return true;
}

// Under a dialog a message stays in sight; the pages and buttons go.
void PagedFlowMenu::OnGUIBehindModal() {
    if (Assets* a = Assets::Instance()) GUI::SetSkin(a->guiSkin());
    if (isLaidOut) DrawPopupMessage();
}

void PagedFlowMenu::OnGUI() {
    if (Assets* a = Assets::Instance()) GUI::SetSkin(a->guiSkin());
    // Input passes can come before the first frame's set-up.
    if (!isLaidOut) return;

    if (DrawPopupMessage()) return;
    if (ThemeMenu::IsOpen()) return;
    // A load that could not start (its error is in the log) leaves the menu usable
    // instead of showing the loading line for ever.
    if (loadingLevelProgress && loadingLevelProgress->failed) loadingLevelProgress.reset();
    if (loadingLevelProgress) {
        Popup::DrawLoadingLevelProgress(loadingLevelProgress);
        return;
    }
    if (ShouldDrawCloseButton() && GUIUtils::DrawButton(rectExitBtn, nullptr, CustomStyle::BTN_CLOSE)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        OnClosePressed();
        return;
    }
    DrawPages();
    if (nPages > 1) row.DrawDots(fDotSize, audioSource.Get());
    DrawCustomGUI();
}

void PagedFlowMenu::DrawPages() {
    // At most three pages: the one in focus and its neighbours.
    // The page in focus may come from the preference file as any whole number.
    const int focus = row.inFocus();
    int first = focus > 0 ? focus - 1 : 0;
    int last = focus < nPages - 1 ? focus + 1 : nPages - 1;
    for (int p = first; p <= last; ++p) DrawPage(p, row.ItemLeft(rectPageInFocus.x, p), rectPageInFocus.y);
}

void PagedFlowMenu::DrawPage(int nPage, float left, float top) {
    const int columns = columnsInPage, rows = rowsInPage;
    const float stepX = fButtonWidth + fSpaceBetweenColumns, stepY = fButtonHeight + fSpaceBetweenRows;
    int first = nPage * buttonsPerPage;
    int last = std::min(first + buttonsPerPage - 1, nButtons - 1);
    if (first == last && centerPageIfNotFull) {
        // Centred in a box one gap larger than the page.
        DrawButton(first, Rect{left + stepX * float(columns) * 0.5f - fButtonWidth * 0.5f,
                               top + stepY * float(rows) * 0.5f - fButtonHeight * 0.5f, fButtonWidth, fButtonHeight});
        return;
    }
    if (last - first + 1 < buttonsPerPage && centerPageIfNotFull) {
        int usedRows = (last - first + columns) / columns;
        if (usedRows < rows) top += stepY * float(rows - usedRows) * 0.5f;
    }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            int n = first + i * columns + j;
            if (n > last) return;
            // Read from the right in a mirrored row.
            const int column = row.mirrored() ? columns - 1 - j : j;
            DrawButton(n, Rect{left + stepX * float(column), top + stepY * float(i), fButtonWidth, fButtonHeight});
        }
}

Rect PagedFlowMenu::RectDots() const { return row.RectDots(fDotSize); }

}  // namespace pairs
