#pragma once
// The base of the paged selection screens.
#include <memory>
#include <string>

#include "framework/CheckedBehaviour.h"
#include "menus/FlowRow.h"
#include "platform/Audio.h"
#include "platform/Math.h"

namespace platform {
struct AsyncOperation;
}

namespace pairs {

class TouchScreen;

// The base of the selection screens made of a grid of large buttons. The buttons are laid
// out in pages of buttonRowsPerPage x buttonColumnsPerPage; the page in focus sits in the
// middle of the screen with its neighbours beside it, the row of pages follows a finger
// sideways, one dot per page at the bottom jumps to its page. The derived screen says how
// many buttons there are and draws each one in the rectangle it is given. The page in focus
// is remembered per scene.
class PagedFlowMenu : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "PagedFlowMenu";
    static void Describe(platform::TypeBuilder<PagedFlowMenu>& t);

    // More rows or columns than this on one page are cut down to it (a page holds a handful).
    static constexpr int32_t kMaxPerPage = 100;
    // Layout settings, in reference units of the 480 x 320 screen unless said otherwise.
    int32_t buttonRowsPerPage = 2;
    int32_t buttonColumnsPerPage = 2;
    // Shared by the buttons of a row (a column); the gaps come on top of it.
    float baseDisplayAreaWidth = 230;
    float baseDisplayAreaHeight = 330;
    float spaceBtwColumns = 8;
    float spaceBtwRows = 8;
    float spaceBtwPages = 24;
    // Screen pixels (not scaled) at the top that the page is centred below.
    float reservedOnTop = 0;
    bool centerPageIfNotFull = false;
    // The page in focus, with its gaps, is made smaller where it would not fit between the
    // close button, the dots and the screen's sides; its neighbours stay beside it.
    bool keepPagesOnScreen = true;
    // Buttons are never drawn shorter than this (0: no floor). Where the page would have to
    // shrink below it, the page holds fewer rows and as many columns as the width takes,
    // each button keeping its shape: a finger needs some 48 units whatever the screen.
    float minButtonHeight = 0;
    // Units at the bottom that floor-sized buttons keep clear of on an upright screen (0: none):
    // on a tall phone the language buttons would otherwise lie over the start screen's bottom
    // row, which they lead back to, and a finger left down would land on a link out of the game.
    float floorKeepsClearAtBottom = 0;

    // The row glides to the page in focus when no finger is down.
    static bool IS_MAGNETIC;
    static constexpr float fListMagnetSpeed = 500;  // screen pixels per second

    // Puts the page in focus at once, without a glide.
    void FocusOnPage(int nPage);
    // Screen pixels at the top kept for controls of another component, on top of
    // reservedOnTop; the page is laid out again at once.
    void ReserveOnTop(float pixels);

    // What the menu shows, for tests and screens.
    int PageInFocus() const { return row.inFocus(); }
    platform::Vector2 ButtonSize() const { return {fButtonWidth, fButtonHeight}; }
    int RowsPerPage() const { return rowsInPage; }
    int ColumnsPerPage() const { return columnsInPage; }
    int NumPages() const { return nPages; }
    float ListOffset() const { return row.offset(); }
    float ListOptimalOffset() const { return row.optimalOffset(); }
    platform::Rect RectPageInFocus() const { return rectPageInFocus; }
    // The row of page dots at the bottom.
    platform::Rect RectDots() const;
    const std::shared_ptr<platform::AsyncOperation>& LoadingLevelProgress() const { return loadingLevelProgress; }
    // The preference that remembers the page in focus of the scene that is loaded.
    static std::string PageInFocusPrefKey();

protected:
    // Lays the menu out once before the first frame.
    void Start() override;
    virtual int GetNumButtons() = 0;
    // Draws button nButton (0-based, page order) in rectButton and acts on its press.
    virtual void DrawButton(int nButton, platform::Rect rectButton) = 0;
    // The close button or the back key: back to the start screen.
    virtual void OnClosePressed();
    void OnEnable() override;
    void OnDisable() override;
    // Drawn after the pages and dots.
    virtual void DrawCustomGUI() {}
    virtual bool ShouldDrawCloseButton() { return true; }

    void Update() override;
    void OnGUI() override;
    void OnGUIBehindModal() override;
    // The screen's message dialog, when it has one: true when drawn.
    bool DrawPopupMessage();
    void OnScreenSizeChanged() override;

    platform::Ref<TouchScreen> touchScreen;
    platform::Ref<platform::AudioSource> audioSource;
    // Set once this menu has started loading another scene.
    std::shared_ptr<platform::AsyncOperation> loadingLevelProgress;
    std::string sPopupMessage;

    platform::Rect rectExitBtn;
    float fButtonWidth = 0, fButtonHeight = 0;
    float fSpaceBetweenColumns = 0, fSpaceBetweenRows = 0, fSpaceBetweenPages = 0;
    platform::Rect rectPageInFocus;
    float fDotSize = 0;
    int buttonsPerPage = 0, nPages = 0, nButtons = 0;
    FlowRow row;  // of pages

private:
    // The page, its buttons and gaps for the current screen.
    void LayOut();
    void DrawPages();
    void DrawPage(int nPage, float left, float top);

    bool isLaidOut = false;
    float reservedByOthers = 0;
    bool onTouchScreen = false;  // glides as a magnetic row does
    // The grid of a page as laid out for this screen (the settings' own, or fewer rows).
    int rowsInPage = 0, columnsInPage = 0;
};

}  // namespace pairs
