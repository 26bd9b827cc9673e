// Tables of a node page being edited: Tab and Shift+Tab move between the
// cells (Tab in the last cell adds a row), and Tab outside a table types a
// tab, as the editor does where Tab does not move between fields, rather
// than taking the focus out of the page. While the table editing aids are
// on ("enableTableEditing"), small handles at the cell of the caret add and
// remove rows and columns. Every change is one step of the page's edit
// history. Loaded after quenvelformat.js and quenvelinsert.js; the handles
// stand outside the article, so they are never stored.
(function () {
  "use strict";

  const page = window.quenvelPage;
  if (!page) return;
  const article = page.article();
  if (!article) return;

  const editable = () => page.isEditing() && !page.isPlainText();
  const aidsOn = () => article.classList.contains("_tableEdit_");
  const asStep = (name, change) => (page.history ? page.history.edit(name, change) : change());

  // The cell of the caret (of the selection's focus) inside the article.
  function caretCell() {
    const s = getSelection();
    if (!s.rangeCount) return null;
    let n = s.focusNode;
    if (n && n.nodeType !== Node.ELEMENT_NODE) n = n.parentNode;
    const cell = n && n.closest ? n.closest("td, th") : null;
    return cell && article.contains(cell) ? cell : null;
  }

  const tableOf = (cell) => cell.closest("table");
  // The cells of the table in reading order (those of tables inside it not).
  const cellsOf = (table) => Array.from(table.rows).flatMap((row) => Array.from(row.cells));

  function emptyCell(tag) {
    const cell = document.createElement(tag);
    cell.appendChild(document.createElement("br"));
    return cell;
  }

  // The caret to the end of the cell's content, so that what is typed next
  // adds to it.
  function enter(cell) {
    const range = document.createRange();
    range.selectNodeContents(cell);
    range.collapse(cell.textContent.length === 0);
    const s = getSelection();
    s.removeAllRanges();
    s.addRange(range);
  }

  // A row like `row` (its number of cells, each empty) after it.
  function addRowAfter(row) {
    const fresh = document.createElement("tr");
    for (const cell of row.cells) {
      const copy = emptyCell(cell.tagName.toLowerCase() === "th" ? "th" : "td");
      if (cell.colSpan > 1) copy.colSpan = cell.colSpan;
      fresh.appendChild(copy);
    }
    if (!fresh.cells.length) fresh.appendChild(emptyCell("td"));
    row.after(fresh);
    page.markModified();
    return fresh;
  }

  function moveFrom(cell, back) {
    const cells = cellsOf(tableOf(cell));
    const at = cells.indexOf(cell);
    if (back) {
      if (at > 0) enter(cells[at - 1]);
      return;
    }
    if (at + 1 < cells.length) enter(cells[at + 1]);
    else asStep("addRow", () => enter(addRowAfter(cell.parentNode).cells[0]));
  }

  // Shift+Tab comes as the keyboard's left tab, which the engine names no
  // key: its key code is Tab's.
  const isTab = (event) => event.key === "Tab" || event.keyCode === 9;

  function onKeyDown(event) {
    if (!isTab(event) || event.ctrlKey || event.altKey || event.metaKey || !page.isEditing()) return;
    const cell = editable() ? caretCell() : null;
    if (cell) {
      event.preventDefault();
      event.stopPropagation();
      moveFrom(cell, event.shiftKey);
      return;
    }
    // The outliner takes Tab in an outline.
    if (page.outliner) return;
    event.preventDefault();
    if (!event.shiftKey) document.execCommand("insertText", false, "\t");
  }

  // ---------------------------------------------------------------- rows and columns

  // The column of the cell: its place in its row, counting spans.
  function columnOf(cell) {
    let column = 0;
    for (let c = cell.previousElementSibling; c; c = c.previousElementSibling) column += c.colSpan || 1;
    return column;
  }
  // The cell of the row that covers the column; null past its end.
  function cellAtColumn(row, column) {
    let at = 0;
    for (const cell of row.cells) {
      at += cell.colSpan || 1;
      if (at > column) return cell;
    }
    return null;
  }

  function removeRow(cell) {
    const table = tableOf(cell), row = cell.parentNode;
    const rows = Array.from(table.rows);
    const at = rows.indexOf(row);
    row.remove();
    if (table.rows.length === 0) {
      removeTable(table);
      return null;
    }
    const next = table.rows[Math.min(at, table.rows.length - 1)];
    return cellAtColumn(next, columnOf(cell)) || next.cells[0] || null;
  }

  function addColumn(cell, after) {
    const table = tableOf(cell), column = columnOf(cell);
    let mine = null;
    for (const row of table.rows) {
      const beside = cellAtColumn(row, column);
      const tag = beside && beside.tagName.toLowerCase() === "th" ? "th" : "td";
      const fresh = emptyCell(tag);
      if (!beside) row.appendChild(fresh);
      else if (after) beside.after(fresh);
      else beside.before(fresh);
      if (row === cell.parentNode) mine = fresh;
    }
    return mine;
  }

  function removeColumn(cell) {
    const table = tableOf(cell), column = columnOf(cell), row = cell.parentNode;
    for (const r of Array.from(table.rows)) {
      const c = cellAtColumn(r, column);
      if (!c) continue;
      if (c.colSpan > 1) c.colSpan -= 1;
      else c.remove();
      if (r.cells.length === 0) r.remove();
    }
    if (table.rows.length === 0) {
      removeTable(table);
      return null;
    }
    if (!row.isConnected || row.cells.length === 0) return table.rows[0].cells[0] || null;
    return cellAtColumn(row, column) || row.cells[row.cells.length - 1];
  }

  // A table without rows goes; the caret to where it stood.
  function removeTable(table) {
    const parent = table.parentNode, at = Array.prototype.indexOf.call(parent.childNodes, table);
    table.remove();
    getSelection().collapse(parent, Math.min(at, parent.childNodes.length));
  }

  const actions = {
    rowAbove: (cell) => {
      const row = cell.parentNode;
      const fresh = addRowAfter(row);
      row.before(fresh);
      return cellAtColumn(fresh, columnOf(cell));
    },
    rowBelow: (cell) => cellAtColumn(addRowAfter(cell.parentNode), columnOf(cell)),
    rowRemove: removeRow,
    columnLeft: (cell) => addColumn(cell, false),
    columnRight: (cell) => addColumn(cell, true),
    columnRemove: removeColumn,
  };

  // ---------------------------------------------------------------- the handles

  // Above the cell the column's handles (add before, remove, add after),
  // left of it the row's (add above, remove, add below), as the editor
  // of the replaced engine drew them on the cell's borders.
  const handles = document.createElement("div");
  handles.id = "_tableHandles_";
  handles.setAttribute("contenteditable", "false");
  handles.hidden = true;
  const layout = [
    ["columnLeft", "+"], ["columnRemove", "\u00d7"], ["columnRight", "+"],
    ["rowAbove", "+"], ["rowRemove", "\u00d7"], ["rowBelow", "+"],
  ];
  for (const [action, glyph] of layout) {
    const button = document.createElement("span");
    button.className = "_tableHandle_";
    button.dataset.action = action;
    button.dataset.glyph = glyph;  // drawn by the style sheet: no text of the page
    handles.appendChild(button);
  }
  document.body.appendChild(handles);
  let handled = null;  // the cell the handles stand at

  function place() {
    const cell = editable() && aidsOn() ? caretCell() : null;
    handled = cell;
    if (!cell) {
      handles.hidden = true;
      return;
    }
    handles.hidden = false;
    const box = cell.getBoundingClientRect();
    const x = box.left + window.scrollX, y = box.top + window.scrollY;
    const buttons = handles.children, size = buttons[0].offsetWidth || 13;
    // Side by side around the middle of the cell's edge, the column's above
    // it, the row's left of it; however small the cell, and at a table at
    // the page's top or left, they never cover one another.
    const step = size + 2;
    const columnTop = Math.max(0, y - size - 1), rowLeft = Math.max(0, x - size - 1);
    const columnLeft = Math.max(x + box.width / 2 - 1.5 * step + 1, rowLeft + size + 1);
    const rowTop = Math.max(y + box.height / 2 - 1.5 * step + 1, columnTop + size + 1);
    for (let i = 0; i < 3; ++i) {
      buttons[i].style.left = columnLeft + i * step + "px";
      buttons[i].style.top = columnTop + "px";
      buttons[i + 3].style.left = rowLeft + "px";
      buttons[i + 3].style.top = rowTop + i * step + "px";
    }
  }

  function onHandle(event) {
    const action = event.target.dataset && actions[event.target.dataset.action];
    // The press keeps the caret and the focus where they are.
    event.preventDefault();
    if (!action || !handled || !handled.isConnected || !editable()) return;
    const cell = handled;
    asStep("table", () => {
      const next = action(cell);
      page.markModified();
      if (next) enter(next);
    });
    place();
  }

  handles.addEventListener("mousedown", onHandle);
  article.addEventListener("keydown", onKeyDown);
  document.addEventListener("selectionchange", place);
  window.addEventListener("resize", place);
  article.addEventListener("input", place);
  // The aids switched on (the article's class): the handles show at once.
  new MutationObserver(place).observe(article, {attributes: true, attributeFilter: ["class", "contenteditable"]});
})();
