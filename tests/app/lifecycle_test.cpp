/*
 * Runs the program's start, window and stop sequences on a fake application handle, then looks at
 * what they left: step names, window calls, exit codes, log text and files. app_setup takes its
 * steps as replaceable functions, so most set-up tests use recording ones that can be told to
 * fail, while the LAN and restore tests take the program's own. The flags shutdown_started and
 * dashboard_ready belong to the whole process and steer much of this behaviour, so the fixture
 * clears them around every test. Work done on another thread is awaited by polling.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_run.h"
#include "app/dashboard_window.h"
#include "app/demo_data.h"
#include "app/setup.h"
#include "app/shutdown.h"
#include "common/log.h"
#include "common/process_flags.h"
#include "db/connection.h"
#include "lan/lan_server.h"
#include "lan/network_settings.h"
#include "support/fake_app_handle.h"
#include "support/log_capture.h"
#include "safety/backup_format.h"
#include "support/temp_dir.h"
#include "support/workspace_fixture.h"

namespace tolvane::app {
namespace {

// A loopback port free at the time of the call.
std::uint16_t free_port() {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks the system to choose a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    std::uint16_t port = 0;
    // The chosen number is known only once bind has succeeded, so getsockname must come second. If
    // either call fails, the result stays 0.
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(sock);
    return port;
}

// Holds the fake application, the list of steps run and one switch per step that can fail. The
// recording services refer to these members, so a test steers the next app_setup by changing a
// switch.
class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override { reset_flags(); }
    void TearDown() override { reset_flags(); }
    // The flags outlive a test because they are process-wide. A shutdown_started left set would
    // turn the next graceful_shutdown into a no-op and keep the station database from being
    // created.
    static void reset_flags() {
        process_flags().shutdown_started.store(false);
        process_flags().dashboard_ready.store(false);
    }

    std::shared_ptr<testing::FakeWindow> open_main(bool visible = true) {
        shell::WindowOptions main;
        main.label = "main";
        main.visible = visible;
        (void)app.create_window(main);
        return app.fake_window("main");
    }

    // Services that write down the order in which set-up calls them.
    SetupServices recording() {
        // The functions below capture the fixture and read its switches when they run, not when
        // they are made. They must not be used after the fixture is gone.
        SetupServices s;
        s.data_dir = [this]() -> Result<std::filesystem::path> {
            // Each step notes its name before it can fail, so a failing step is still the last
            // entry in the list.
            steps.push_back("data_dir");
            if (fail_data_dir)
                return Failure{"create_dir_all: No space left on device (os error 28)"};
            return std::filesystem::path("/data/com.tolvane.app");
        };
        s.instance_lock =
            [this](const std::filesystem::path& dir) -> Result<std::shared_ptr<void>> {
            steps.push_back("lock " + dir.string());
            if (fail_lock) {
                return Failure{
                    "Tolvane est déjà en cours d'exécution sur ce poste (Resource temporarily "
                    "unavailable (os error 11))."};
            }
            // Stands in for the held lock. The value 7 lets a test recognise this object among
            // those the application manages.
            return std::shared_ptr<void>(std::make_shared<int>(7));
        };
        s.safety_startup = [this](shell::AppHandle& a) -> Status<> {
            // Compares addresses: a step that was given some other handle shows up under a
            // different name and breaks the order check.
            steps.push_back(&a == &app ? "safety" : "safety on another handle");
            if (fail_safety) return Failure{"Mode récupération : aucune sauvegarde n'a pu être restaurée."};
            return ok_status();
        };
        s.purge_trash = [this](const std::filesystem::path& dir) {
            steps.push_back("purge " + dir.string());
        };
        s.ensure_workspace = [this]() -> Status<> {
            steps.push_back("workspace");
            if (fail_workspace) return Failure{"pragma: disk I/O error"};
            return ok_status();
        };
        // Like the trash purge and the LAN start, this step returns nothing and so has no way to
        // stop the set-up.
        s.ensure_station_database = [this] { steps.push_back("station"); };
        s.lan_autostart = [this](shell::AppHandle& a) {
            steps.push_back(&a == &app ? "lan" : "lan on another handle");
        };
        s.dashboard_ensure = [this](shell::AppHandle& a) -> Status<> {
            steps.push_back("dashboard");
            if (fail_dashboard) return Failure{"Unable to open dashboard window: no display"};
            // Goes on to the real function, so that a test can inspect the window the set-up
            // creates.
            return dashboard_window_ensure(a);
        };
        return s;
    }

    testing::FakeAppHandle app;
    std::vector<std::string> steps;
    bool fail_data_dir = false, fail_lock = false, fail_safety = false, fail_workspace = false,
         fail_dashboard = false;
};

TEST_F(Lifecycle, SetupRunsItsStepsInOrder) {
    // Must be open before the set-up, since the blocker script is sent to the windows that exist
    // at that moment.
    auto main = open_main();
    ASSERT_TRUE(app_setup(app, recording()));
    EXPECT_EQ(steps, (std::vector<std::string>{"data_dir", "lock /data/com.tolvane.app", "safety",
                                               "purge /data/com.tolvane.app", "workspace",
                                               "station", "lan", "dashboard"}));
    // The application keeps the lock object, which holds the lock for as long as the application
    // lives rather than until the set-up returns.
    ASSERT_EQ(app.managed.size(), 1u);
    EXPECT_EQ(*static_cast<int*>(app.managed[0].get()), 7);

    // The dashboard exists hidden, with its page, title and blocker script.
    auto dashboard = app.fake_window("dashboard");
    ASSERT_TRUE(dashboard);
    EXPECT_FALSE(*dashboard->is_visible());
    EXPECT_EQ(dashboard->options().page, "dashboard.html");
    EXPECT_EQ(dashboard->options().title, "Tolvane - Dashboard");
    EXPECT_EQ(dashboard->options().initialization_script, kContextMenuBlocker);
    // Fixes the script's length in bytes, so a change to the script needs this number changed with
    // it.
    EXPECT_EQ(kContextMenuBlocker.size(), 88u);

    // Every window open at that moment got the context-menu blocker.
    const std::string blocker = "eval:" + std::string(kContextMenuBlocker);
    for (auto window : {main, dashboard}) {
        auto calls = window->calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), blocker), calls.end()) << window->label();
    }

    // The readiness listeners.
    app.emit("dashboard-ready", json::Value());
    // Read straight after emit, so the listener must have run by the time emit returns.
    EXPECT_TRUE(process_flags().dashboard_ready.load());
    app.emit("dashboard-preload-reset", json::Value());
    EXPECT_FALSE(process_flags().dashboard_ready.load());
}

TEST_F(Lifecycle, SetupStopsAtAFailingFolderOrLockAndIgnoresTheDashboard) {
    // The same application goes through five set-ups in a row. The list of steps is cleared before
    // each new one, as it would otherwise go on growing.
    fail_data_dir = true;
    auto r = app_setup(app, recording());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "create_dir_all: No space left on device (os error 28)");
    EXPECT_EQ(steps, (std::vector<std::string>{"data_dir"}));

    steps.clear();
    fail_data_dir = false;
    fail_lock = true;
    testing::LogCapture log("app_lib");
    r = app_setup(app, recording());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message,
              "Tolvane est déjà en cours d'exécution sur ce poste (Resource temporarily "
              "unavailable (os error 11)).");
    // Compared before the next set-up, because the capture stays open to the end of the test and
    // would gather later lines as well.
    EXPECT_EQ(log.text(), "error " + r.error().message + "\n");
    EXPECT_EQ(steps.size(), 2u);
    // After a refused lock nothing has been handed to the application to keep, and the dashboard
    // has not been created.
    EXPECT_TRUE(app.managed.empty());
    EXPECT_FALSE(app.get_window("dashboard"));

    // The database safety start-up's message ends the set-up before the
    // trash purge and before the workspace database is opened.
    steps.clear();
    fail_lock = false;
    fail_safety = true;
    r = app_setup(app, recording());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Mode récupération : aucune sauvegarde n'a pu être restaurée.");
    EXPECT_EQ(steps, (std::vector<std::string>{"data_dir", "lock /data/com.tolvane.app", "safety"}));

    steps.clear();
    fail_safety = false;
    fail_workspace = true;
    r = app_setup(app, recording());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "pragma: disk I/O error");
    // The workspace step is the last one noted, so a failure there keeps the station, LAN and
    // dashboard steps from running.
    EXPECT_EQ(steps.back(), "workspace");

    steps.clear();
    fail_workspace = false;
    fail_dashboard = true;
    // A dashboard that cannot be created does not fail the set-up: the step is tried, its failure
    // is passed over and the result is still a success.
    EXPECT_TRUE(app_setup(app, recording()));
    EXPECT_EQ(steps.back(), "dashboard");
}

TEST_F(Lifecycle, ShutdownRunsOnceInOrderAndLogsABackupFailure) {
    std::vector<std::string> order;
    ShutdownServices s;
    s.stop_lan_server = [&] { order.push_back("lan"); };
    s.closing_backup = [&](shell::AppHandle&) -> Status<> {
        order.push_back("backup");
        return Failure{"disque plein"};
    };
    testing::LogCapture log("app_lib");
    graceful_shutdown(app, s);
    // The first call has set shutdown_started, so this one does nothing: the order holds two
    // entries, not four, and the failure is logged once. The failed backup does not clear the
    // flag, so it is not tried again.
    graceful_shutdown(app, s);
    EXPECT_EQ(order, (std::vector<std::string>{"lan", "backup"}));
    EXPECT_TRUE(process_flags().shutdown_started.load());
    EXPECT_EQ(log.text(), "error Fermeture sûre incomplète: disque plein\n");
}

// A station database in a private data folder holding `settings` and a
// shared token, as a saved station has them.
void save_station(const lan::NetworkSettingsDto& settings) {
    // Works on whatever data folder is current, so the caller needs its own DataFolder in place.
    // It has to come first, as it creates the database that is opened below.
    ensure_station_database();
    auto path = lan::auth_db_path();
    // A failed ASSERT leaves only this helper, which is also why the helper returns void.
    ASSERT_TRUE(path) << path.error().message;
    auto connection = db::open_auth_db(*path);
    ASSERT_TRUE(connection) << connection.error().message;
    ASSERT_TRUE(lan::save_network_settings(*connection, settings));
    ASSERT_TRUE(lan::lan_station_setting_set(
        *connection, lan::StationSetting::SharedToken,
        "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
}

// The program's own set-up step and shutdown step reach the real LAN
// server: a station saved as server listens after the set-up (one saved
// as client or not configured does not), and the shutdown stops it.
TEST_F(Lifecycle, ProgramSetupStartsTheLanServerOfAServerStationAndShutdownStopsIt) {
    struct Case {
        lan::NetworkSettingsDto settings;
        bool runs;
    };
    // Only the exact word "server" on a configured station starts the server; "Server" with a
    // capital does not. The port 0 in each row is a placeholder, replaced below.
    const Case cases[] = {
        {{"server", "", 0, 1, "", true}, true},
        {{"server", "", 0, 1, "", false}, false},
        {{"Server", "", 0, 1, "", true}, false},
        {{"client", "127.0.0.1", 0, 1, "", true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.mode + (c.settings.configured ? " configured" : " not configured"));
        testing::DataFolder folder;
        // The shutdown at the end of the previous case left shutdown_started set. Without this
        // reset save_station would find no database, because none is created once shutdown has
        // begun.
        reset_flags();
        // On a free port that the test picks.
        lan::NetworkSettingsDto settings = c.settings;
        settings.server_port = free_port();
        save_station(settings);
        testing::FakeAppHandle a;
        // Runs the one step on its own, with no need for a lock, a workspace or windows.
        SetupServices::program().lan_autostart(a);
        EXPECT_EQ(lan::lan_server_running(), c.runs);
        // Called in the cases without a server too, so stopping when nothing listens is covered as
        // well.
        graceful_shutdown(a);
        EXPECT_FALSE(lan::lan_server_running());
        EXPECT_EQ(lan::lan_server_port(), 0);
    }
}

TEST_F(Lifecycle, ExitAppShutsDownThenEndsTheLoopWithCodeZero) {
    EXPECT_TRUE(exit_app(app));
    EXPECT_TRUE(process_flags().shutdown_started.load());
    EXPECT_EQ(app.exit_codes, (std::vector<int>{0}));
    // The exit event that follows finds the work done.
    app_run_event(app, {shell::RunEvent::Exit, "", {}});
    EXPECT_EQ(app.exit_codes.size(), 1u);
}

TEST_F(Lifecycle, OpenDashboardShowsItAndHidesTheCaller) {
    auto main = open_main();
    ASSERT_TRUE(dashboard_window_ensure(app));
    auto dashboard = app.fake_window("dashboard");

    // A page that has reported ready is not reloaded, so the calls are exactly show and then
    // set_focus.
    process_flags().dashboard_ready.store(true);
    ASSERT_TRUE(open_dashboard_window(app, CallingWindow{main}));
    EXPECT_EQ(dashboard->calls(), (std::vector<std::string>{"show", "set_focus"}));
    EXPECT_FALSE(*main->is_visible());
    EXPECT_TRUE(*dashboard->is_visible());
}

TEST_F(Lifecycle, OpenDashboardReloadsAPageThatNeverReportedReady) {
    auto main = open_main();
    ASSERT_TRUE(dashboard_window_ensure(app));
    auto dashboard = app.fake_window("dashboard");
    // The ready flag is still false from the fixture's reset, and the fake page is not marked as
    // loading, so this call has to cause a reload.
    ASSERT_TRUE(open_dashboard_window(app, CallingWindow{main}));
    // The reload comes from a thread of its own.
    for (int i = 0; i < 200; ++i) {
        // Looks up to 200 times with 5 ms between, about one second in all, and leaves the loop as
        // soon as the reload is seen.
        auto calls = dashboard->calls();
        if (std::find(calls.begin(), calls.end(), "reload") != calls.end()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto calls = dashboard->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "reload"), calls.end());
}

// A page still on its way (loading, or loaded and not yet painted) reports
// ready when it gets there: reloading it would only start it over. Only one
// that is no longer coming up and never reported is reloaded.
TEST_F(Lifecycle, OpenDashboardLeavesAPageThatIsStillComingUp) {
    struct Case {
        bool loading;
        bool ready;
        bool reloaded;
    };
    // The four combinations of the two flags. Only a page that is neither loading nor ready is
    // reloaded.
    for (const Case c : {Case{true, false, false}, Case{false, false, true},
                         Case{true, true, false}, Case{false, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "loading " << c.loading << ", ready " << c.ready);
        // A new application per case keeps the recorded calls apart. open_main works on the
        // fixture's application, so the main window is made by hand here.
        testing::FakeAppHandle a;
        shell::WindowOptions main_options;
        main_options.label = "main";
        ASSERT_TRUE(a.create_window(main_options));
        auto main = a.fake_window("main");
        ASSERT_TRUE(dashboard_window_ensure(a));
        auto dashboard = a.fake_window("dashboard");
        // Both states must be set after the window exists and before the opening, which decides on
        // the reload from them.
        dashboard->loading = c.loading;
        process_flags().dashboard_ready.store(c.ready);

        ASSERT_TRUE(open_dashboard_window(a, CallingWindow{main}));
        // Shown, focused and the caller hidden in every case.
        EXPECT_TRUE(*dashboard->is_visible());
        EXPECT_TRUE(dashboard->focused());
        EXPECT_FALSE(*main->is_visible());
        // The reload comes from a thread of its own: wait for it when it is
        // due, and give a wrong one time to show up when it is not.
        auto reloaded = [&dashboard] {
            auto calls = dashboard->calls();
            return std::find(calls.begin(), calls.end(), "reload") != calls.end();
        };
        // Waits up to 400 times 5 ms, two seconds, for a reload that is due, but only 20 times 5
        // ms, a tenth of a second, when none should come. A wrong reload ends the wait early and
        // fails the check below.
        for (int i = 0; i < (c.reloaded ? 400 : 20) && !reloaded(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(reloaded(), c.reloaded);
        std::vector<std::string> expected = {"show", "set_focus"};
        if (c.reloaded) expected.insert(expected.begin(), "reload");
        auto calls = dashboard->calls();
        // The reload is recorded from another thread and may land before, between or after the
        // other two calls, so both lists are sorted. Comparing whole lists still catches a second
        // reload or an extra call.
        std::sort(calls.begin(), calls.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(Lifecycle, OpenDashboardCreatesAMissingWindowWithoutReload) {
    auto main = open_main();
    ASSERT_TRUE(open_dashboard_window(app, CallingWindow{main}));
    auto dashboard = app.fake_window("dashboard");
    ASSERT_TRUE(dashboard);
    // The ready flag is false here as well, yet a window created by this very call must not be
    // reloaded. The pause gives a wrong reload time to be recorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(dashboard->calls(), (std::vector<std::string>{"show", "set_focus"}));

    // With the window gone, the next opening has to create one again, and that is now made to fail
    // so that the error reaches the caller.
    app.remove_window("dashboard");
    app.fail_window_creation = true;
    auto r = open_dashboard_window(app, CallingWindow{main});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Unable to open dashboard window: no display");
}

TEST_F(Lifecycle, ClosingAWindowEndsTheProgramOnlyWhenTheOtherIsNotShown) {
    struct Case {
        const char* closing;
        bool other_exists;
        bool other_visible;
        bool exits;
    };
    // The program ends when the other window is hidden or does not exist. With both shown, closing
    // one leaves the program running.
    const Case cases[] = {
        {"dashboard", true, true, false},  {"dashboard", true, false, true},
        {"dashboard", false, false, true}, {"main", true, true, false},
        {"main", true, false, true},       {"main", false, false, true},
    };
    for (const auto& c : cases) {
        testing::FakeAppHandle a;
        const bool closing_dashboard = std::string(c.closing) == "dashboard";
        shell::WindowOptions other;
        other.label = closing_dashboard ? "main" : "dashboard";
        other.visible = c.other_visible;
        if (c.other_exists) (void)a.create_window(other);
        if (closing_dashboard) {
            // The two windows are closed by different routes: the dashboard through its own close
            // call, after the real function has set it up, and main through a CloseRequested event
            // given to app_run_event.
            ASSERT_TRUE(dashboard_window_ensure(a));
            (void)a.get_window("dashboard")->close();
        } else {
            shell::WindowOptions main;
            main.label = "main";
            (void)a.create_window(main);
            app_run_event(
                a, {shell::RunEvent::WindowEvent, "main", shell::WindowEvent::CloseRequested});
        }
        EXPECT_EQ(a.exit_codes, c.exits ? std::vector<int>{0} : std::vector<int>{})
            << c.closing << " other exists " << c.other_exists << " visible " << c.other_visible;
    }
}

TEST_F(Lifecycle, StationDatabaseIsCreatedWhenAbsentWithAWarning) {
    testing::DataFolder folder;
    const auto auth = folder.data_dir() / "auth.db";
    {
        // The inner scope ends this capture before the second one starts, so the second holds only
        // what the second call logs.
        testing::LogCapture log("app_lib");
        ensure_station_database();
        EXPECT_EQ(log.text(), "warning auth.db absente au démarrage — création d'une base neuve\n");
    }
    ASSERT_TRUE(std::filesystem::exists(auth));
    auto reopened = db::open_auth_db(auth);
    ASSERT_TRUE(reopened) << reopened.error().message;
    {
        testing::LogCapture log("app_lib");
        // The file exists now, so the call is silent; the warning belongs to creation alone.
        ensure_station_database();
        EXPECT_EQ(log.text(), "");
    }
    // Refused once shutdown has started: the start goes on, no file appears.
    std::filesystem::remove(auth);
    // The file was removed first, so its absence below shows that this call refused to create it.
    process_flags().shutdown_started.store(true);
    ensure_station_database();
    EXPECT_FALSE(std::filesystem::exists(auth));
}

TEST_F(Lifecycle, UnreachableDatabaseMessageBoxIsHandedToTheShellWithoutWaiting) {
    // The shell queues the box on its own loop; the call returns at once.
    db_unreachable_dialog(app, "VOS DONNÉES NE SONT PAS PERDUES.");
    ASSERT_EQ(app.message_box_log().size(), 1u);
    // Each log entry is a pair, with the box's title first and its text second.
    EXPECT_EQ(app.message_box_log()[0].first, "Tolvane — base de données inaccessible");
    EXPECT_EQ(app.message_box_log()[0].second, "VOS DONNÉES NE SONT PAS PERDUES.");
}

TEST_F(Lifecycle, ProgramSetupRestoresAGarbageWorkspaceFromItsBackupBeforeOpeningIt) {
    testing::PrivateHome home;
    const std::filesystem::path data = home.data_dir();
    const std::filesystem::path backups = data / "backups";
    std::filesystem::create_directories(backups);
    // Kept outside the data folder, so the customer can reach the restored workspace only by way
    // of the archive.
    const std::filesystem::path saved = home.root() / "saved.db";
    {
        // The connection lives in this block only and is closed before the archive is written from
        // the file.
        auto created = db::create_workspace_database(saved);
        ASSERT_TRUE(created) << created.error().message;
        testing::exec_sql(*created, "INSERT INTO customers(name, phone) VALUES ('Amine', '0550')");
    }
    ASSERT_TRUE(safety::write_portable_archive(saved, backups / "workspace-auto-1.tvb", std::nullopt));
    // 4096 equal bytes carry no database header, so the file exists but cannot be opened as a
    // database.
    testing::write_file(data / "workspace.db", std::string(4096, '\x5a'));

    SetupServices services = SetupServices::program();
    // The automatic backup is left out and the dashboard step replaced below; the remaining steps
    // are the program's own, working in the private home.
    services.start_auto_backup = nullptr;
    services.dashboard_ensure = [](shell::AppHandle&) -> Status<> { return ok_status(); };
    testing::FakeAppHandle a;
    ASSERT_TRUE(app_setup(a, services));
    auto opened = db::open_workspace_connection();
    ASSERT_TRUE(opened) << opened.error().message;
    // The row exists only in the archive, so reading it back proves that the restore came before
    // the workspace was opened.
    EXPECT_EQ(testing::query_text(*opened, "SELECT name FROM customers"), "Amine");
    bool set_aside = false;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        // Only the beginning of the name is compared, since the rest is not fixed by this test.
        if (entry.path().filename().string().starts_with("workspace-corrompu-")) set_aside = true;
    }
    EXPECT_TRUE(set_aside) << "the garbage file is kept aside";
    // One box tells the operator, handed to the shell during the set-up.
    const auto boxes = a.message_box_log();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Tolvane — base de données restaurée");
    EXPECT_NE(boxes[0].second.find("était endommagée au démarrage"), std::string::npos)
        << boxes[0].second;
    // The box also has to name the archive that was used, with its full path.
    EXPECT_NE(boxes[0].second.find((backups / "workspace-auto-1.tvb").string()), std::string::npos);
}

TEST_F(Lifecycle, AutoBackupLoopTicksEveryPeriodAndEndsSoonAfterShutdown) {
    int sleeps = 0, ticks = 0;
    // Shutdown after 10 s: never a backup.
    auto_backup_loop([&] { ++ticks; },
                     [&] {
                         // Takes the place of a one-second sleep, so the loop runs without real
                         // waiting. The tenth call raises the flag, far short of the period of
                         // 300, so no backup is due.
                         if (++sleeps == 10) process_flags().shutdown_started.store(true);
                     },
                     300);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(sleeps, 10);

    // The flag is still set from the first run and would end the second loop at once.
    process_flags().shutdown_started.store(false);
    sleeps = 0;
    auto_backup_loop([&] { ++ticks; },
                     [&] {
                         // Backups fall due after 300 and 600 sleeps and the next would be at 900,
                         // so stopping at 650 gives two. The sleep count of exactly 650 shows that
                         // the flag is looked at after each sleep, not once per period.
                         if (++sleeps == 650) process_flags().shutdown_started.store(true);
                     },
                     300);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(sleeps, 650);
}

TEST_F(Lifecycle, DemoDataIsRefusedWithItsFixedText) {
    auto r = samplefill_arabic_locale(app);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Commande de démonstration désactivée en production.");
    // Counts bytes, not letters: the text has 51 characters, and its three é take two bytes each
    // in UTF-8, which makes 54.
    EXPECT_EQ(r.error().message.size(), 54u);
    // The LAN variant must give the same text, so a page sees one message whichever way the
    // command was refused.
    EXPECT_EQ(demo_data_command_stub_lan().message, r.error().message);
}

}  // namespace
}  // namespace tolvane::app
