#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessPlatform.h"

namespace {

using ui::TWindowRect;

// A form with no elements, noting its handlers by name, on a headless desktop whose frame
// is 16 x 39.
class NotingForm : public ui::TForm {
 public:
  explicit NotingForm(ui::TApplication& application) : TForm(application, "Form") {
    OnCreate = [this](ui::TComponent*) { calls.push_back("OnCreate"); };
    OnResize = [this](ui::TComponent*) {
      calls.push_back("OnResize " + std::to_string(Width()) + "x" + std::to_string(Height()));
    };
    OnShow = [this](ui::TComponent*) { calls.push_back("OnShow"); };
  }
  std::vector<std::string> calls;
};

struct Desktop {
  Desktop() {
    auto owned = std::make_unique<ui::headless::HeadlessPlatform>();
    platform = owned.get();
    application.Initialize(std::move(owned));
  }
  ui::headless::HeadlessWindow& Window() const { return platform->Window(); }

  ui::TApplication application;
  ui::headless::HeadlessPlatform* platform;
};

// A form made directly, given its size and loaded, as the application does before it shows
// its main form, then moved to 26, 26.
struct LoadedForm : Desktop {
  LoadedForm() {
    form.SetWidth(320);
    form.SetHeight(240);
    form.AfterConstruction();
    form.SetLeft(26);
    form.SetTop(26);
    form.calls.clear();
  }
  NotingForm form{application};
};

// The form loaded and shown by the application, which runs the steps and then ends the loop.
struct RunningForm : Desktop {
  void Then(std::function<void()> step) { platform->QueueStep(std::move(step)); }
  void Run() {
    application.CreateForm<NotingForm>(form);
    application.Run();
  }
  NotingForm* form = nullptr;
};

// The form's rectangle starts empty and is the program's: its first size takes the window to
// the corner, where the moves made while loading leave it.
TEST(Form, WhileLoadingMovesAreIgnoredAndSizesTakenWithoutALayout) {
  Desktop desktop;
  NotingForm form(desktop.application);
  form.SetLeft(300);
  form.SetTop(200);
  form.SetWidth(400);
  form.SetClientHeight(100);
  EXPECT_TRUE(form.calls.empty());
  EXPECT_EQ(desktop.Window().Bounds(), (TWindowRect{0, 0, 400, 139}));
  EXPECT_EQ((TWindowRect{form.Left(), form.Top(), form.Width(), form.Height()}),
            (TWindowRect{0, 0, 400, 139}));

  form.AfterConstruction();
  EXPECT_EQ(form.calls, (std::vector<std::string>{"OnCreate", "OnResize 400x139"}));
  form.SetLeft(300);
  EXPECT_EQ(desktop.Window().Bounds().Left, 300);
}

// The properties and the native window mirror each other both ways; only a new outer size
// lays the form out again. The window system's answer wins over the request: it comes from
// inside the call, so the request's own layout sees it too.
TEST(Form, TheOuterRectangleMirrorsTheWindowAndOnlyANewSizeLaysOut) {
  LoadedForm f;
  struct Case {
    const char* what;
    std::function<void()> change;
    TWindowRect bounds;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"a move by the program", [&] { f.form.SetLeft(40); }, {40, 26, 320, 240}, {}},
      {"a move by the user", [&] { f.Window().UserMove(50, 60); }, {50, 60, 320, 240}, {}},
      {"the same place again", [&] { f.form.SetTop(60); }, {50, 60, 320, 240}, {}},
      {"a resize by the program", [&] { f.form.SetWidth(300); }, {50, 60, 300, 240},
       {"OnResize 300x240"}},
      {"a resize by the user", [&] { f.Window().UserResize(250, 200); }, {50, 60, 250, 200},
       {"OnResize 250x200"}},
      {"a size below the window system's least", [&] { f.form.SetHeight(10); },
       {50, 60, 250, 39}, {"OnResize 250x39", "OnResize 250x39"}},
      {"a client size", [&] { f.form.SetClientWidth(184); }, {50, 60, 200, 39},
       {"OnResize 200x39"}},
  };
  for (const Case& c : cases) {
    f.form.calls.clear();
    c.change();
    EXPECT_EQ(f.Window().Bounds(), c.bounds) << c.what;
    EXPECT_EQ((TWindowRect{f.form.Left(), f.form.Top(), f.form.Width(), f.form.Height()}),
              c.bounds)
        << c.what;
    EXPECT_EQ(f.form.calls, c.calls) << c.what;
  }
}

// While minimised the window keeps its normal rectangle for the restore; the properties still
// take what the program sets.
TEST(Form, BoundsSetWhileMinimisedWaitForTheRestore) {
  LoadedForm f;
  f.Window().UserMinimize();
  EXPECT_EQ(f.form.WindowState(), ui::TWindowState::wsMinimized);
  f.form.SetLeft(70);
  EXPECT_EQ(f.form.Left(), 70);
  EXPECT_EQ(f.Window().NormalBounds().Left, 26);
  f.Window().UserRestore();
  EXPECT_EQ(f.form.WindowState(), ui::TWindowState::wsNormal);
}

// A handler run from inside a native call fails that call; one run by the window system on
// its own goes to the application, which shows it.
TEST(Form, AHandlersExceptionReachesWhoeverStartedIt) {
  LoadedForm f;
  f.form.OnResize = [](ui::TComponent*) { throw std::runtime_error("layout failed"); };
  EXPECT_THROW(f.form.SetWidth(300), std::runtime_error);
  EXPECT_EQ(f.form.Width(), 300);
  EXPECT_TRUE(f.platform->Errors().empty());

  f.Window().UserResize(250, 200);
  EXPECT_EQ(f.platform->Errors(), (std::vector<std::string>{"layout failed"}));
  EXPECT_EQ(f.form.Width(), 250);
  f.form.OnResize = nullptr;
  EXPECT_NO_THROW(f.form.SetWidth(320)) << "nothing of the earlier failure is left over";
}

TEST(Form, TheCaptionGoesToTheWindow) {
  LoadedForm f;
  f.form.SetCaption("時計");
  EXPECT_EQ(f.form.Caption(), "時計");
  EXPECT_EQ(f.Window().Caption(), "時計");
}

TEST(Form, ShowingMakesTheWindowVisibleBeforeOnShowRuns) {
  LoadedForm f;
  bool visibleInOnShow = false;
  f.form.OnShow = [&](ui::TComponent*) { visibleInOnShow = f.Window().Visible(); };
  f.form.Show();
  EXPECT_TRUE(f.form.Visible());
  EXPECT_TRUE(visibleInOnShow);
}

// The main form's close ends the program unless its handler says caNone or caMinimize.
TEST(Form, TheCloseActionDecidesWhetherTheProgramEnds) {
  struct Case {
    ui::TCloseAction action;
    bool ends;
  };
  for (const Case c : {Case{ui::TCloseAction::caHide, true}, Case{ui::TCloseAction::caNone, false},
                       Case{ui::TCloseAction::caMinimize, false}}) {
    RunningForm run;
    int closes = 0;
    bool reached = false;
    run.Then([&] {
      run.form->OnClose = [&](ui::TComponent*, ui::TCloseAction& action) {
        ++closes;
        EXPECT_EQ(action, ui::TCloseAction::caHide) << "the action offered";
        action = c.action;
      };
      run.Window().UserClose();
    });
    run.Then([&] { reached = true; });
    run.Run();
    EXPECT_EQ(reached, !c.ends) << static_cast<int>(c.action);
    // The loop's own close at its end finds a closed form closed, and asks a kept one again.
    EXPECT_EQ(closes, c.ends ? 1 : 2) << static_cast<int>(c.action);
  }
}

}  // namespace
