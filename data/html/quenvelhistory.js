// The edit history of a node page: one undo step for each command of the
// program that changes the article, for each change a key handler of the
// page's scripts makes, and for each run of typing, in the order they were
// made. Undo takes the last step back, redo brings it again. Loaded right
// after quenvelhtml.js.
//
// The engine's own history holds only what its editing did: a change a
// script makes to the DOM directly is not in it, and an undo of the
// engine's then acts on nodes that moved. So this history keeps every
// change of the article as the DOM's mutation records and takes a step back
// by applying its records backwards (the very nodes that were removed go
// back, so every earlier step stays valid). The engine's undo and redo,
// whatever asks for them (a key, execCommand, the engine's menu), are
// refused and carried out here.
//
// The engine asks at all only while its own list holds a step, and a
// refused undo still moves its last step over to its redo list. Every step
// here is therefore made together with at least one step of the engine's:
// the engine's editing that made it, or a token (a character inserted and
// at once taken back). So the engine's lists are never shorter than these,
// and its keys reach this history for as long as there is something to undo
// or redo.
//
// A change of the article that is none of these (the outliner's) cannot be
// taken back in order with the rest: the history before it is dropped.
(function () {
  "use strict";

  const page = window.quenvelPage;
  if (!page) return;
  const article = page.article();
  if (!article) return;

  const limit = 500;
  const undoList = [];
  const redoList = [];
  let typing = null;        // the open step of the engine's editing
  let command = null;       // the command or key handler that runs now
  let engineEdit = false;   // the engine announced an edit that has not yet told its end
  let early = [];           // records of that edit delivered before its end
  let quiet = false;        // the history's own changes and tokens are not recorded
  let continuation = null;  // what the last step leaves open: {kind, target}
  let asked = null;         // "undo" or "redo" asked of the engine by this script
  const engineEditFixes = [];

  const observer = new MutationObserver(onRecords);
  observer.observe(article, {
    childList: true,
    subtree: true,
    attributes: true,
    attributeOldValue: true,
    characterData: true,
    characterDataOldValue: true,
  });

  // ---------------------------------------------------------------- records

  // A record as the history keeps it; the article's own attributes (the
  // edit mode, the default font, the table aids) are the page's state, not
  // an edit.
  function kept(records) {
    const out = [];
    for (const r of records) {
      if (r.type === "attributes" && r.target === article) continue;
      out.push({
        type: r.type,
        target: r.target,
        name: r.attributeName,
        space: r.attributeNamespace,
        oldValue: r.oldValue,
        newValue: null,
        added: Array.from(r.addedNodes),
        removed: Array.from(r.removedNodes),
        next: r.nextSibling,
      });
    }
    return out;
  }
  const take = () => kept(observer.takeRecords());

  function onRecords(records) {
    if (quiet) return;
    const changes = kept(records);
    if (!changes.length) return;
    if (command) command.records.push(...changes);
    else if (engineEdit) early.push(...changes);
    else forget();
  }

  function setAttribute(element, space, name, value) {
    if (value === null) element.removeAttributeNS(space, name);
    else element.setAttributeNS(space, name, value);
  }

  // Applies the records backwards, each one noting what it changed to. A
  // removed node may since have been put into a node outside the article
  // (one built detached and inserted later, which the records do not
  // follow): where it was is noted too, and it goes back there on redo.
  function revert(records) {
    for (let i = records.length - 1; i >= 0; --i) {
      const r = records[i];
      if (r.type === "characterData") {
        r.newValue = r.target.data;
        r.target.data = r.oldValue;
      } else if (r.type === "attributes") {
        r.newValue = r.target.getAttributeNS(r.space, r.name);
        setAttribute(r.target, r.space, r.name, r.oldValue);
      } else {
        for (let k = r.added.length - 1; k >= 0; --k)
          if (r.added[k].parentNode === r.target) r.target.removeChild(r.added[k]);
        const before = r.next && r.next.parentNode === r.target ? r.next : null;
        r.movedTo = r.removed.map((n) => (n.parentNode ? [n.parentNode, n.nextSibling] : null));
        for (const n of r.removed) r.target.insertBefore(n, before);
      }
    }
  }

  // Applies the records again, first to last.
  function reapply(records) {
    for (const r of records) {
      if (r.type === "characterData") {
        r.target.data = r.newValue;
      } else if (r.type === "attributes") {
        setAttribute(r.target, r.space, r.name, r.newValue);
      } else {
        r.removed.forEach((n, k) => {
          if (n.parentNode === r.target) r.target.removeChild(n);
          const to = r.movedTo && r.movedTo[k];
          if (to) to[0].insertBefore(n, to[1] && to[1].parentNode === to[0] ? to[1] : null);
        });
        const before = r.next && r.next.parentNode === r.target ? r.next : null;
        for (const n of r.added) r.target.insertBefore(n, before);
      }
    }
  }

  function unrecorded(change) {
    quiet = true;
    try {
      change();
    } finally {
      observer.takeRecords();
      quiet = false;
    }
  }

  // ---------------------------------------------------------------- selection

  function selectionNow() {
    const s = getSelection();
    if (!s || !s.rangeCount || !article.contains(s.anchorNode)) return null;
    return [s.anchorNode, s.anchorOffset, s.focusNode, s.focusOffset];
  }
  const sameSelection = (x, y) => !!x && !!y && x.every((v, i) => v === y[i]);
  function select(saved) {
    if (!saved || !article.contains(saved[0]) || !article.contains(saved[2])) return;
    try {
      getSelection().setBaseAndExtent(saved[0], saved[1], saved[2], saved[3]);
    } catch (e) {
      // Offsets the restored nodes no longer hold: the selection stays where it is.
    }
  }

  // ---------------------------------------------------------------- steps

  function forget() {
    undoList.length = 0;
    redoList.length = 0;
    typing = null;
    early = [];
    continuation = null;
  }

  function push(step) {
    undoList.push(step);
    if (undoList.length > limit) undoList.shift();
  }

  function closeTyping() {
    const step = typing;
    typing = null;
    if (step && step.records.length) push(step);
  }

  // A step of the engine's own for a step made here without the engine's
  // editing: a character inserted at the selection's end and taken back.
  function token() {
    const saved = selectionNow();
    const s = getSelection();
    const x = window.scrollX, y = window.scrollY;
    unrecorded(() => {
      if (saved) s.collapse(saved[2], saved[3]);
      else s.collapse(article, article.childNodes.length);
      document.execCommand("insertText", false, "\u200b");
      revert(take());
    });
    select(saved);
    if (window.scrollX !== x || window.scrollY !== y) window.scrollTo(x, y);
  }

  // Ends the open step: the next edit of the engine's starts one of its own
  // (a selection set by a script ends the engine's typing too).
  function endStep() {
    closeTyping();
    const saved = selectionNow();
    if (saved) select(saved);
  }

  // Starts the step of a command or key handler; records made before it
  // that no edit claimed are a change of someone else's.
  function begin(name) {
    closeTyping();
    const records = early.concat(take());
    early = [];
    if (records.length) forget();
    command = {name, records: [], before: selectionNow(), joins: false, leaves: null, open: continuation};
    continuation = null;
  }

  // Runs `change` as one step (or as part of the step before it, when that
  // one left open what the change continues, see continueWith); returns
  // what `change` returns.
  function edit(name, change) {
    if (command) return change();
    begin(name);
    try {
      return change();
    } finally {
      finish();
    }
  }

  function finish() {
    const c = command;
    c.records.push(...take());
    command = null;
    if (!c.records.length) {
      if (c.joins) continuation = c.open;
      return;
    }
    redoList.length = 0;
    const last = undoList[undoList.length - 1];
    if (c.joins && last) {
      last.records.push(...c.records);
      last.after = selectionNow();
    } else {
      push({records: c.records, before: c.before, after: selectionNow()});
      token();
    }
    continuation = c.leaves || (c.joins ? c.open : null);
  }

  // Called by the running command: its change belongs to the step before,
  // when that step left open this kind of continuation (for this target),
  // and nothing else happened since.
  function continueWith(kind, target) {
    if (!command) return;
    const open = command.open;
    command.joins = !!open && open.kind === kind && (target === undefined || open.target === target);
  }
  // Called by the running command: the next command may continue its step.
  function leaveOpen(kind, target) {
    if (command) command.leaves = {kind, target};
  }

  function takeBack() {
    closeTyping();
    continuation = null;
    const step = undoList.pop();
    if (!step) return false;
    unrecorded(() => revert(step.records));
    redoList.push(step);
    select(step.before);
    page.markModified();
    return true;
  }

  function bringAgain() {
    closeTyping();
    continuation = null;
    const step = redoList.pop();
    if (!step) return false;
    unrecorded(() => reapply(step.records));
    undoList.push(step);
    select(step.after);
    page.markModified();
    return true;
  }

  // Undo and redo go through the engine's command, so that its lists move
  // as ours do; when it holds no step to ask about, straight here.
  function viaEngine(which) {
    if (!page.isEditing() || command) return false;
    asked = which;
    document.execCommand(which);
    if (asked === null) return true;
    asked = null;
    return which === "undo" ? takeBack() : bringAgain();
  }

  // ---------------------------------------------------------------- the engine's editing

  const typingKinds = new Set([
    "insertText", "insertReplacementText", "insertLineBreak", "insertParagraph", "insertCompositionText",
    "insertFromComposition", "deleteCompositionText", "deleteByComposition", "deleteContentBackward",
    "deleteContentForward", "deleteWordBackward", "deleteWordForward", "deleteSoftLineBackward",
    "deleteSoftLineForward", "deleteHardLineBackward", "deleteHardLineForward", "deleteEntireSoftLine",
  ]);
  // Kinds that continue the step of the kind before them (a drag that moves
  // text is one edit of the engine's, told as two).
  const continues = {insertFromDrop: "deleteByDrag"};

  const inArticle = (target) => target === article || (target instanceof Node && article.contains(target));

  function onBeforeInput(event) {
    if (quiet || !inArticle(event.target)) return;
    const type = event.inputType || "";
    if (type === "historyUndo" || type === "historyRedo") {
      event.preventDefault();
      const which = type === "historyUndo" ? "undo" : "redo";
      if (asked === which) asked = null;
      else if (!page.isEditing() || command) return;
      if (which === "undo") takeBack();
      else bringAgain();
      return;
    }
    if (command) return;
    engineEdit = true;
    if (typing && typingKinds.has(type) && typingKinds.has(typing.kind) &&
        sameSelection(selectionNow(), typing.after))
      return;
    if (typing && continues[type] === typing.kind) return;
    closeTyping();
    typing = {kind: type, records: [], before: selectionNow(), after: null};
  }

  function onInput(event) {
    if (quiet || !inArticle(event.target)) return;
    const type = event.inputType || "";
    if (type === "historyUndo" || type === "historyRedo") return;
    if (command) return;
    engineEdit = false;
    for (const fix of engineEditFixes) fix();
    const records = early.concat(take());
    early = [];
    continuation = null;
    if (!typing) typing = {kind: type, records: [], before: null, after: null};
    if (records.length) {
      typing.records.push(...records);
      redoList.length = 0;
    }
    typing.after = selectionNow();
    if (!typingKinds.has(type) && !Object.values(continues).includes(type)) closeTyping();
  }

  // The editor's keys, where the page gets them.
  function onKeyDown(event) {
    continuation = null;
    if (!event.ctrlKey || event.altKey || event.metaKey) return;
    const key = event.key.toLowerCase();
    const which = key === "z" && !event.shiftKey ? "undo" : key === "y" || key === "z" ? "redo" : null;
    if (!which || !page.isEditing()) return;
    event.preventDefault();
    viaEngine(which);
  }

  // ---------------------------------------------------------------- commands of the program

  // Every command the program sends is one step: it starts with the click
  // that runs it (caught before the page script's own listener) and ends
  // after it. Undo and redo are the history's own.
  const button = page.byId("btnCmd");
  let clicked = null;
  function onCommandStart(event) {
    if (event.target !== button || command) return;
    const name = page.value("cmd");
    if (name === "undo" || name === "redo") return;
    clicked = {name};
    begin(name);
  }
  function onCommandEnd() {
    if (!clicked) return;
    clicked = null;
    if (command) finish();
  }
  if (button) {
    document.addEventListener("click", onCommandStart, true);
    button.addEventListener("click", onCommandEnd);
  }

  window.addEventListener("beforeinput", onBeforeInput, true);
  window.addEventListener("input", onInput, true);
  article.addEventListener("keydown", onKeyDown);
  article.addEventListener("mousedown", () => {
    continuation = null;
  });

  page.history = {
    // Runs the change as one step (see edit above).
    edit,
    continueWith,
    leaveOpen,
    // Ends the open step of typing, so that what follows is a step of its own.
    endStep,
    // Takes back or brings again one step; false when there is none.
    undo: () => viaEngine("undo"),
    redo: () => viaEngine("redo"),
    // A function run after each edit of the engine's, before its change is
    // recorded: what it changes belongs to that edit's step.
    fixEngineEdits: (fix) => engineEditFixes.push(fix),
    canUndo: () => undoList.length > 0 || (typing !== null && typing.records.length > 0),
    canRedo: () => redoList.length > 0,
  };
})();
