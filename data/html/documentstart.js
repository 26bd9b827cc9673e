// The browser layer's start script, run in its isolated script world at the
// start of every top-level document the program's browser control shows,
// right after the page helper (pagehelper.js). Built into the program
// (src/webcontrol embeds this file), never read at run time. It reports to
// the control's message handlers what the UI side of WebKit has no signal
// for: DOMContentLoaded with the document's address and title (the engine
// tells a title late, often after the next load has begun), whether
// something is selected, and the page's change flag.
document.addEventListener('DOMContentLoaded', function () {
  window.webkit.messageHandlers.quenvelDomLoaded.postMessage([String(location.href), String(document.title)]);
});

// The engine's editor state says a copy is possible on a page with no
// selection at all, so the page tells: a range in the document, or a marked
// stretch of a text field.
(function () {
  var last = false;
  function tell() {
    var s = document.getSelection(), e = document.activeElement, range = false;
    if (s && s.rangeCount > 0 && !s.isCollapsed) range = true;
    else if (e && (e.tagName === 'TEXTAREA' || (e.tagName === 'INPUT' && e.type !== 'password')))
      try { range = e.selectionStart !== e.selectionEnd; } catch (x) {}
    if (range === last) return;
    last = range;
    window.webkit.messageHandlers.quenvelSelection.postMessage(range);
  }
  document.addEventListener('selectionchange', tell, true);
  document.addEventListener('select', tell, true);
})();

// The page's change flag ("textmodified" holds a '*', see
// src/core/pageprotocol.h), told when the page's own script or a call of the
// program changes it, and once as the document's DOM content has loaded:
// [first, changed, href].
(function () {
  var last = null;
  function tell(first) {
    var e = document.getElementById('textmodified');
    var changed = !!e && (e.getAttribute('value') || '').indexOf('*') >= 0;
    if (!first && changed === last) return;
    last = changed;
    window.webkit.messageHandlers.quenvelChange.postMessage([first, changed, String(location.href)]);
  }
  new MutationObserver(function (records) {
    for (var i = 0; i < records.length; ++i)
      if (records[i].target.id === 'textmodified') { tell(false); return; }
  }).observe(document, {attributes: true, attributeFilter: ['value'], subtree: true});
  document.addEventListener('DOMContentLoaded', function () { tell(true); });
})();
