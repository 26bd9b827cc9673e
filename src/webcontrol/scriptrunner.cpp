#include "webcontrol/scriptrunner.h"

#include <webkit2/webkit2.h>

namespace {

int runDepth = 0;
void (*afterOutermost)() = nullptr;

// Lives until the engine's callback has come, even when the waiting run gave
// up after its time-out (then the callback only frees it).
struct Pending {
  bool done = false;
  bool abandoned = false;
  ScriptOutcome outcome;
};

void onEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
  Pending* pending = static_cast<Pending*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!pending->abandoned) {
    if (value) {
      pending->outcome.ok = true;
      if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
        char* text = jsc_value_to_string(value);
        pending->outcome.value = text ? text : "";
        g_free(text);
      }
    } else {
      pending->outcome.error = error ? error->message : "script failed";
    }
    pending->done = true;
  }
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  if (pending->abandoned) delete pending;
}

gboolean onTimeout(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

void ScriptRunner::setAfterOutermost(void (*callback)()) { afterOutermost = callback; }

int ScriptRunner::depth() { return runDepth; }

bool ScriptRunner::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  if (runDepth >= maxDepth) return done();
  ++runDepth;
  bool timedOut = false;
  guint timer = g_timeout_add(static_cast<guint>(timeoutMs > 0 ? timeoutMs : 1), onTimeout, &timedOut);
  bool ok;
  while (!(ok = done()) && !timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!timedOut) g_source_remove(timer);
  --runDepth;
  if (runDepth == 0 && afterOutermost) afterOutermost();
  return ok;
}

ScriptOutcome ScriptRunner::run(WebKitWebView* view, const std::string& code, int timeoutMs) {
  ScriptOutcome outcome;
  if (!view) {
    outcome.error = "no view";
    return outcome;
  }
  if (runDepth >= maxDepth) {
    outcome.error = "scripts nested too deeply";
    return outcome;
  }
  Pending* pending = new Pending;
  webkit_web_view_evaluate_javascript(view, code.data(), static_cast<gssize>(code.size()), world, nullptr,
                                      nullptr, onEvaluated, pending);
  if (!waitUntil([pending] { return pending->done; }, timeoutMs)) {
    pending->abandoned = true;
    outcome.error = "script timed out";
    return outcome;
  }
  outcome = std::move(pending->outcome);
  delete pending;
  return outcome;
}
