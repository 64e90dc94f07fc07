/*
 * Serves global shortcuts through the desktop portal from one thread of its own. Each public
 * function hands a lambda to PortalThread::run, which queues it on that thread's main context and
 * blocks the caller until it returns, so every PortalSession call happens on that one thread.
 * PortalSession opens the session bus lazily, creates a portal session, binds the single shortcut
 * and subscribes to Activated. Its request helper spins the thread's context until the portal's
 * Response signal or a timeout arrives. The session and its subscription last between calls, and
 * each bind closes the previous session first.
 */
#include "platform/linux/portal_global_shortcuts.h"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <gio/gio.h>

#include "platform/linux/gobject_ref.h"
#include "platform/linux/portal_shortcut_trigger.h"

namespace quill::linux_desktop {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
// Id given to the one shortcut in BindShortcuts; both the bind results and Activated signals are
// matched against it.
constexpr const char* kShortcutId = "toggle";
// Seconds request waits for CreateSession's Response before failing.
constexpr guint kCreateSessionSeconds = 10;
// Binding may put a confirmation in front of the user.
constexpr guint kBindSeconds = 60;

// Takes ownership of a GError filled by a GIO call, returns its message (or a fallback when none
// was set) and frees it.
std::string take_error(GError* error)
{
    std::string text = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

// Filled by on_response and polled by request; code follows the portal's Response (0 success, 1
// cancelled by the user, other values failure), and results is a reference owned by whoever reads
// it once received is true.
struct PortalResponse {
    guint32 code = 2;
    GVariant* results = nullptr;
    bool received = false;
    bool timed_out = false;
};

// Everything below runs on the portal thread, whose main context is its thread-default one, so
// the signals subscribed here are delivered there.
class PortalSession {
public:
    ~PortalSession()
    {
        close();
        // The session's Close is only queued; it goes out before the connection may go with our
        // reference.
        if (bus_)
            g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
    }

    // Asks the portal once for the GlobalShortcuts interface's version property and caches the
    // answer in offered_. A missing bus, a failed call or an absent property all cache false, so
    // later calls never ask again.
    bool offered()
    {
        if (!offered_) {
            offered_ = false;
            if (auto bus = connection()) {
                GError* error = nullptr;
                // 2000 ms timeout; only whether the property exists matters, its value is dropped
                // at once.
                GVariant* version = g_dbus_connection_call_sync(*bus, kPortalName, kPortalPath,
                    "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kShortcutsInterface, "version"),
                    G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
                offered_ = version != nullptr;
                if (version != nullptr)
                    g_variant_unref(version);
                g_clear_error(&error);
            }
        }
        return *offered_;
    }

    // Replaces any earlier binding: closes the old session, creates a new one, binds the shortcut,
    // checks that the portal listed it, and only then stores on_press and subscribes to Activated.
    // Every failure after the session exists closes it again, so no half-bound session stays
    // behind.
    Status bind(const KeyCombination& combination, std::function<void()> on_press)
    {
        close();
        auto bus = connection();
        if (!bus)
            return fail(bus.error());
        // An untranslatable key returns here, before any portal call.
        auto trigger = TRY(portal_trigger_text(combination));

        // Fresh tokens on every call keep request and session paths distinct from earlier ones.
        std::string session_token = next_token();
        std::string create_token = next_token();
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(create_token.c_str()));
        g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(session_token.c_str()));
        auto created = TRY(
            request(*bus, create_token, "CreateSession", g_variant_new("(a{sv})", &options), kCreateSessionSeconds));
        // created is a reference handed over by request, released right after the handle is read.
        std::string session = string_result(created, "session_handle");
        g_variant_unref(created);
        if (session.empty())
            return fail("the desktop portal made no shortcut session");
        session_ = session;

        GVariantBuilder shortcut;
        g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&shortcut, "{sv}", "description", g_variant_new_string("Quillmere を表示/非表示"));
        g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger", g_variant_new_string(trigger.c_str()));
        GVariantBuilder shortcuts;
        g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
        g_variant_builder_add(&shortcuts, "(sa{sv})", kShortcutId, &shortcut);
        std::string bind_token = next_token();
        GVariantBuilder bind_options;
        g_variant_builder_init(&bind_options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&bind_options, "{sv}", "handle_token", g_variant_new_string(bind_token.c_str()));
        // The empty string is the parent window identifier; the wait is kBindSeconds because the
        // desktop may ask the user first.
        auto bound = request(*bus, bind_token, "BindShortcuts",
            g_variant_new("(oa(sa{sv})sa{sv})", session.c_str(), &shortcuts, "", &bind_options), kBindSeconds);
        if (!bound) {
            close();
            return fail(bound.error());
        }
        // A successful response is not enough: its shortcuts list must contain kShortcutId.
        bool listed = lists_our_shortcut(*bound);
        g_variant_unref(*bound);
        if (!listed) {
            close();
            return fail("the desktop did not bind the shortcut " + trigger);
        }

        on_press_ = std::move(on_press);
        // Matches Activated for any session; on_activated filters by session handle and id. The
        // user data is this, so close must remove the subscription before the session goes away.
        activated_ = g_dbus_connection_signal_subscribe(*bus, kPortalName, kShortcutsInterface, "Activated",
            kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &PortalSession::on_activated, this, nullptr);
        return {};
    }

    // Can be called with nothing bound; it drops the Activated subscription and callback, then
    // asks the portal to close the session without waiting for the reply.
    void close()
    {
        if (bus_ && activated_ != 0)
            g_dbus_connection_signal_unsubscribe(bus_.get(), activated_);
        activated_ = 0;
        on_press_ = nullptr;
        if (bus_ && !session_.empty()) {
            // Closing a session the portal already dropped fails harmlessly.
            g_dbus_connection_call(bus_.get(), kPortalName, session_.c_str(), "org.freedesktop.portal.Session", "Close",
                nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        }
        session_.clear();
    }

private:
    // Opens the session bus once and keeps it in bus_; later calls reuse that connection.
    Result<GDBusConnection*> connection()
    {
        if (!bus_) {
            GError* error = nullptr;
            bus_ = GObjectRef<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
            if (!bus_)
                return fail("no session bus: " + take_error(error));
        }
        return bus_.get();
    }

    // Counter-based tokens such as quillmere1, quillmere2; each becomes the last element of a
    // request path.
    std::string next_token() { return "quillmere" + std::to_string(++tokens_); }

    // A portal request: the call answers with a request object at once, the outcome comes later as
    // its Response signal. The signal is subscribed first, at the path the portal derives from our
    // bus name and the token, so an early answer is not missed.
    Result<GVariant*> request(
        GDBusConnection* bus, const std::string& token, const char* method, GVariant* parameters, guint seconds)
    {
        // A unique name like ":1.42" loses its colon and its dots become underscores, giving
        // "1_42", so token quillmere3 is awaited at
        // /org/freedesktop/portal/desktop/request/1_42/quillmere3.
        std::string sender = g_dbus_connection_get_unique_name(bus) + 1;
        for (char& c : sender) {
            if (c == '.')
                c = '_';
        }
        std::string path = std::string(kPortalPath) + "/request/" + sender + "/" + token;
        // Lives in this stack frame and the subscription points at it, so every return path below
        // unsubscribes first.
        PortalResponse response;
        guint subscription
            = g_dbus_connection_signal_subscribe(bus, kPortalName, "org.freedesktop.portal.Request", "Response",
                path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &PortalSession::on_response, &response, nullptr);
        GError* error = nullptr;
        // Timeout -1 uses the default one; the returned handle is only a receipt, since the path
        // was derived above.
        GVariant* handle = g_dbus_connection_call_sync(bus, kPortalName, kPortalPath, kShortcutsInterface, method,
            parameters, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (handle == nullptr) {
            g_dbus_connection_signal_unsubscribe(bus, subscription);
            return fail(std::string("the desktop portal refused ") + method + ": " + take_error(error));
        }
        g_variant_unref(handle);

        // The timeout source only sets a flag; the loop below does the waiting.
        GSource* timeout = g_timeout_source_new_seconds(seconds);
        g_source_set_callback(
            timeout,
            [](gpointer data) -> gboolean {
                static_cast<PortalResponse*>(data)->timed_out = true;
                return G_SOURCE_REMOVE;
            },
            &response, nullptr);
        g_source_attach(timeout, g_main_context_get_thread_default());
        // Dispatching this thread's context while waiting, so signals and other queued work still
        // run meanwhile.
        while (!response.received && !response.timed_out)
            g_main_context_iteration(g_main_context_get_thread_default(), TRUE);
        // Destroyed here in case the response came first and the timer is still pending.
        g_source_destroy(timeout);
        g_source_unref(timeout);
        g_dbus_connection_signal_unsubscribe(bus, subscription);

        if (!response.received)
            return fail(std::string("the desktop portal did not answer ") + method);
        // Code 1 means the user declined; any other non-zero code is a failure. The results are
        // released in both cases.
        if (response.code != 0) {
            if (response.results != nullptr)
                g_variant_unref(response.results);
            return fail(response.code == 1 ? std::string("the shortcut was declined")
                                           : std::string("the desktop portal could not complete ") + method);
        }
        // The caller now owns the results reference.
        return response.results;
    }

    static void on_response(
        GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data)
    {
        auto* response = static_cast<PortalResponse*>(data);
        // Only the first well-formed response counts; a malformed one is ignored, leaving request
        // to wait until its timeout.
        if (response->received || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
            return;
        g_variant_get(parameters, "(u@a{sv})", &response->code, &response->results);
        response->received = true;
    }

    // Runs on the portal thread; presses for other sessions or ids are ignored, as are presses
    // after close has cleared on_press_.
    static void on_activated(
        GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<PortalSession*>(data);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})")))
            return;
        const char* session = nullptr;
        const char* shortcut = nullptr;
        g_variant_get(parameters, "(&o&st@a{sv})", &session, &shortcut, nullptr, nullptr);
        if (self->session_ == session && std::string_view(shortcut) == kShortcutId && self->on_press_)
            self->on_press_();
    }

    // Empty when the key is missing or holds some other type.
    static std::string string_result(GVariant* results, const char* name)
    {
        // Older portals answer the session handle as a string, newer ones as an object path.
        GVariant* value = g_variant_lookup_value(results, name, nullptr);
        if (value == nullptr)
            return {};
        std::string text;
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
            || g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH))
            text = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
        return text;
    }

    // Walks the whole shortcuts array, releasing each properties dictionary; a single matching id
    // is enough.
    static bool lists_our_shortcut(GVariant* results)
    {
        GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
        if (shortcuts == nullptr)
            return false;
        bool found = false;
        GVariantIter iter;
        g_variant_iter_init(&iter, shortcuts);
        const char* id = nullptr;
        GVariant* properties = nullptr;
        while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
            found = found || std::string_view(id) == kShortcutId;
            g_variant_unref(properties);
        }
        g_variant_unref(shortcuts);
        return found;
    }

    GObjectRef<GDBusConnection> bus_;
    // Unset until offered() first asks, then the cached answer.
    std::optional<bool> offered_;
    // Handle of the current portal session, empty when none is bound; on_activated compares
    // against it.
    std::string session_;
    guint activated_ = 0;
    // Only grows, so each token this session object makes is distinct.
    unsigned tokens_ = 0;
    std::function<void()> on_press_;
};

// The thread the portal's requests and signals run on. Started on first use.
class PortalThread {
public:
    // The thread pushes the context as its thread-default before creating the session, so the
    // session's signal subscriptions dispatch here. The session is destroyed on this same thread
    // after the loop ends.
    PortalThread()
        : context_(g_main_context_new())
        , loop_(g_main_loop_new(context_, FALSE))
        , thread_([this] {
            g_main_context_push_thread_default(context_);
            session_ = std::make_unique<PortalSession>();
            g_main_loop_run(loop_);
            session_.reset();
            g_main_context_pop_thread_default(context_);
        })
    {
    }

    ~PortalThread()
    {
        // Once a task has run the loop is running, so the quit cannot come before it.
        run([](PortalSession&) { return 0; });
        g_main_loop_quit(loop_);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    // Runs `work` on the portal thread and answers its result.
    template <typename Work> auto run(Work work) -> decltype(work(std::declval<PortalSession&>()))
    {
        using Answer = decltype(work(std::declval<PortalSession&>()));
        struct Task {
            PortalThread* owner;
            Work work;
            std::promise<Answer> answer;
        };
        // Kept on the heap because the callback runs later, on the other thread. The destroy
        // notify deletes it once the context is done with it, while future.get blocks until the
        // answer is set.
        auto* task = new Task { this, std::move(work), {} };
        auto future = task->answer.get_future();
        g_main_context_invoke_full(
            context_, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* task = static_cast<Task*>(data);
                // Runs only when the loop dispatches, and the thread has created session_ before
                // starting the loop.
                task->answer.set_value(task->work(*task->owner->session_));
                return G_SOURCE_REMOVE;
            },
            task, [](gpointer data) { delete static_cast<Task*>(data); });
        return future.get();
    }

private:
    GMainContext* context_;
    GMainLoop* loop_;
    std::unique_ptr<PortalSession> session_;
    std::thread thread_;
};

// Function-local static: the thread starts on first use and is stopped by ~PortalThread at program
// exit.
PortalThread& portal_thread()
{
    static PortalThread thread;
    return thread;
}

} // namespace

// Blocks until the portal thread answers; the first call may wait up to the 2 s property query.
bool portal_offers_global_shortcuts()
{
    return portal_thread().run([](PortalSession& session) { return session.offered(); });
}

Status bind_portal_shortcut(const KeyCombination& combination, std::function<void()> on_press)
{
    // Capturing by reference holds because run blocks until the task has finished; on_press is
    // moved into the session there.
    return portal_thread().run([&](PortalSession& session) { return session.bind(combination, std::move(on_press)); });
}

void release_portal_shortcut()
{
    // Clears the binding on the portal thread; the int return only gives run an answer type.
    portal_thread().run([](PortalSession& session) {
        session.close();
        return 0;
    });
}

} // namespace quill::linux_desktop
