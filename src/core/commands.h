// Every fixed command number of the program, named once: the toolkit's
// standard ids the main window uses, the main window's own menu and tool
// commands with the id ranges of its rebuilt lists, the commands other parts
// post to a main window (each with what it carries), the outline tree's
// commands and the page view's. Menu and tool ids are private to each
// window's event table, so the same small number means one thing to the
// tree and another to the page view. A plain header: constants only.
#pragma once

#include <wx/defs.h>

// ---- the main window (its menus, main toolbar and posted commands)
namespace cmd {

// The toolkit's standard ids.
inline constexpr int open = 5000;
inline constexpr int closeDocument = 5001;
inline constexpr int newDocument = 5002;
inline constexpr int save = 5003;  // int 1: an autosave; 0 or -1: the user's save
inline constexpr int saveAs = 5004;
inline constexpr int exit = 5006;
inline constexpr int undo = 5007;
inline constexpr int redo = 5008;
inline constexpr int help = 5009;
inline constexpr int about = 5014;
inline constexpr int cut = 5031;
inline constexpr int copy = 5032;
inline constexpr int paste = 5033;
inline constexpr int find = 5035;
inline constexpr int selectAll = 5037;
inline constexpr int textDelete = 5038;
inline constexpr int replace = 5039;

// The main window's menu and tool commands.
inline constexpr int importPage = 2;
inline constexpr int clearCache = 3;
inline constexpr int resetLayout = 4;
inline constexpr int favouritesMenu = 1000;  // the File menu's favourites submenu
inline constexpr int recentMenu = 1001;      // the File menu's recent-files submenu
inline constexpr int recentDropDown = 1002;  // the file-list tool
inline constexpr int exportText = 1203;
inline constexpr int optimize = 1204;
inline constexpr int password = 1205;
inline constexpr int printSettings = 1208;
inline constexpr int print = 1209;
inline constexpr int pasteText = 1210;  // also posted: "/app/pasteText"
inline constexpr int findNext = 1211;
inline constexpr int findPrev = 1212;
inline constexpr int viewObjects = 1264;
inline constexpr int viewUserPwd = 1265;
inline constexpr int viewSearchList = 1266;  // in the Search and the View menu
inline constexpr int webHistory = 1267;
inline constexpr int openLinkInNewWindow = 1268;
inline constexpr int viewGroupPane = 1269;
inline constexpr int viewTreePane = 1270;
inline constexpr int newTab = 1271;
inline constexpr int showMainToolbar = 1272;
inline constexpr int showTabs = 1273;
inline constexpr int showTipBar = 1274;
inline constexpr int zoomMenu = 1276;  // the View menu's zoom submenu
inline constexpr int plainText = 1298;
inline constexpr int html = 1299;
inline constexpr int outliner = 1300;
inline constexpr int readOnly = 1301;
inline constexpr int preferences = 1302;
inline constexpr int customStyle = 1303;
inline constexpr int createDiary = 1304;
inline constexpr int bookmark = 1306;
inline constexpr int savePwd = 1307;
inline constexpr int checkUpdate = 1310;
inline constexpr int tipOfDay = 1311;  // also posted by start-up
inline constexpr int groupHorizontal = 1312;

// The rebuilt lists: item i of a list has the id base + i. An entry past a
// range's end is not shown, since the ids after it belong to other commands.
inline constexpr int favouriteBase = 1003, favouriteCount = 100;
inline constexpr int recentBase = 1103, recentCount = 100;
inline constexpr int webSearchBase = 1213, webSearchCount = 50;
inline constexpr int zoomBase = 1277, zoomCount = 20;
inline constexpr int windowBase = 1313, windowCount = 100;

// Posted to a main window (queued, so that they run on the main thread). A
// record carried as client data is deleted by the receiving handler.
inline constexpr int searchText = 1263;               // string: the text; int: the engine number
inline constexpr int zoomStep = 1297;                 // int: wheel delta ("/app/mouseWheel")
inline constexpr int openLocalUrl = 1413;             // client data: OpenTarget (ui/model/opentarget.h)
inline constexpr int openLocalUrlInWebWindow = 1414;  // client data: OpenTarget
inline constexpr int openLink = 1415;                 // client data: OpenFileRequest (core/openfilerequest.h)
inline constexpr int gotoLink = 1416;                 // string: "group/node", optionally "#anchor"
inline constexpr int setTabInfo = 1417;               // client data: TabTitleUpdate (page/tabtitleupdate.h)
inline constexpr int toggleEditMode = 1418;           // none
inline constexpr int back = 1419;                     // none
inline constexpr int forward = 1420;                  // none
inline constexpr int toggleNavMode = 1421;            // none
inline constexpr int insertDateTime = 1422;           // none
inline constexpr int selectNode = 1424;               // extra long: the node id
inline constexpr int fillSavedLogin = 1425;           // none
inline constexpr int openDocument = 1426;             // string: a document path (the hand-over)
inline constexpr int favouritesChanged = 1427;        // none; DocManager's broadcasts from here on
inline constexpr int recentChanged = 1428;            // none
inline constexpr int windowListChanged = 1429;        // none
inline constexpr int webSearchListChanged = 1430;     // none
inline constexpr int textHistoryChanged = 1431;       // none
inline constexpr int tipSettingChanged = 1432;        // none
inline constexpr int showTip = 1433;                  // string: the text; int: milliseconds, 0 the default
// save (5003), pasteText (1210) and tipOfDay (1311) are posted as well.

// The main window's own window and timer ids.
inline constexpr int notebookWindow = 1;
inline constexpr int tipTimer = 1434;
inline constexpr int titleTimer = 1440;  // keeps the title's mark of unsaved changes

static_assert(open == wxID_OPEN && closeDocument == wxID_CLOSE && newDocument == wxID_NEW &&
              save == wxID_SAVE && saveAs == wxID_SAVEAS && exit == wxID_EXIT && undo == wxID_UNDO &&
              redo == wxID_REDO && help == wxID_HELP && about == wxID_ABOUT && cut == wxID_CUT &&
              copy == wxID_COPY && paste == wxID_PASTE && find == wxID_FIND && selectAll == wxID_SELECTALL &&
              textDelete == wxID_DELETE && replace == wxID_REPLACE);

}  // namespace cmd

// ---- the outline tree (menu events sent to the tree)
namespace treecmd {
inline constexpr int newNodeMenu = 12;  // carries the new-node submenu only
inline constexpr int newChild = 14;
inline constexpr int newSiblingBelow = 15;
inline constexpr int newSiblingAbove = 16;
inline constexpr int newBookmark = 17;
inline constexpr int deleteNode = 18;
inline constexpr int renameNode = 19;
inline constexpr int pasteLabel = 20;
inline constexpr int icon = 21;
inline constexpr int fontMenu = 22;  // carries the font submenu only
inline constexpr int font = 23;
inline constexpr int textColour = 24;
inline constexpr int textColourChosen = 25;  // client data: the chosen wxColour
inline constexpr int highlight = 26;
inline constexpr int highlightChosen = 27;  // client data: the chosen wxColour
inline constexpr int bold = 28;
inline constexpr int italic = 29;
inline constexpr int underline = 30;
inline constexpr int defaultFont = 31;
inline constexpr int defaultTextColour = 32;
inline constexpr int moveUp = 33;
inline constexpr int moveDown = 34;
inline constexpr int moveLeft = 35;
inline constexpr int moveRight = 36;
inline constexpr int sortChildren = 37;
inline constexpr int cutNode = 38;
inline constexpr int pasteMenu = 39;  // carries the paste submenu only
inline constexpr int pasteBelow = 40;
inline constexpr int pasteAbove = 41;
inline constexpr int pasteChild = 42;
inline constexpr int pasteCancel = 43;
inline constexpr int dropMenu = 44;  // posted by the drop target: the menu for a dropped node
inline constexpr int dropBelow = 45;
inline constexpr int dropAbove = 46;
inline constexpr int dropChild = 47;
inline constexpr int dropCancel = 48;
inline constexpr int openInNewTab = 49;
inline constexpr int openInNewWindow = 50;
inline constexpr int openInBrowser = 51;
inline constexpr int editBookmark = 52;
inline constexpr int properties = 53;
}  // namespace treecmd

// ---- the page view (a notebook page's toolbar and controls)
namespace pagecmd {
inline constexpr int view = 1;
inline constexpr int edit = 2;
inline constexpr int back = 3;
inline constexpr int forward = 4;
inline constexpr int reload = 5;
inline constexpr int history = 6;   // the address box
inline constexpr int browser = 67;  // the page's browser control
}  // namespace pagecmd
