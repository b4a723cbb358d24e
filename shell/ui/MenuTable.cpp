#include "shell/ui/MenuTable.h"

#include <array>

#include "shell/base/CommandIds.h"

namespace tarvik::shell {
namespace {

using K = MenuEntryKind;

// Entries that run no command, such as headings, separators and submenu marks, carry the number 0.
// An ampersand in a text marks the next letter as the keyboard mnemonic.
constexpr MenuEntry Top(std::string_view text) { return {K::TopMenu, text, {}, 0, false, false}; }
// The hint is only text shown with the item. It binds no key; that takes a row in the shortcut
// table.
constexpr MenuEntry Item(std::string_view text, int id, std::string_view hint = {})
{
    return {K::Item, text, hint, id, false, false};
}
// The first flag makes the item checkable and the second is its starting mark. There is no hint
// parameter, so checkable items show no shortcut.
constexpr MenuEntry Check(std::string_view text, int id, bool checked)
{
    return {K::Item, text, {}, id, true, checked};
}
constexpr MenuEntry Sep() { return {K::Separator, {}, {}, 0, false, false}; }
constexpr MenuEntry Sub(std::string_view text) { return {K::SubMenu, text, {}, 0, false, false}; }
// Needed because the list is flat: without it, the items that follow a submenu would be
// indistinguishable from its own.
constexpr MenuEntry EndSub() { return {K::EndSubMenu, {}, {}, 0, false, false}; }

using namespace cmd;

constexpr auto kTree = std::to_array<MenuEntry>({
    Top("&File"),
    Item("&New", kNew),
    Item("&Open...", kOpen, "Ctrl+F12"),
    Item("&Save", kSave, "Shift+F12"),
    Item("Save &As...      ", kSaveAs, "F12"),
    Sep(),
    Item("&Print", kPrint),
    Item("P&rinter setup...", kPrinterSetup),
    Sep(),
    Item("E&xit", kExit, "Alt+F4"),

    Top("&Edit"),
    Item("&Undo", kUndo, "Alt+BkSp"),
    Sep(),
    Item("&Cut", kCut, "Shift+Del"),
    Item("C&opy", kCopy, "Ctrl+Ins"),
    Item("&Paste", kPaste, "Shift+Ins"),
    Item("&Delete", kDelete, "Del"),
    Item("C&lear all ", kClearAll, "Ctrl+Del"),
    Sep(),
    Item("&Find...", kFind),
    Item("&Replace...", kReplace),
    Item("&Next", kFindNext, "F3"),

    Top("&Logbook"),
    Item("&Add logbook entry...", kAddLogbookEntry, "F5"),
    Item("&View LOGBOOK.LOG    ", kViewLogbook, "F4"),
    Sep(),
    Item("&Renumber log", kRenumberLog),
    Sep(),
    Item("&Export ADIF...", kExportAdif),
    Item("&Import ADIF...", kImportAdif),

    Top("&Callbook"),
    Item("&Call search...", kCallSearch),
    Item("&Name search...", kNameSearch),
    Item("&Address search...", kAddressSearch),
    Sep(),
    Item("A&dd call...", kAddCall),
    Item("&Edit call...", kEditCall),

    Top("&Satellites"),
    Item("Select &active satellite...", kSelectActiveSatellite, "F8"),
    Item("&Quick satellite select...", kQuickSatelliteSelect, "F9"),
    Item("Select satellites &based on criteria...", kSelectByCriteria),
    Sep(),
    Item("&Mercator", kMercator),
    Item("&Equidistant cilindrical", kEquidistantCylindrical),
    Item("&Sinusoidal", kSinusoidal),
    Item("&Hammer", kHammer),
    Item("&Orthographic", kOrthographic),
    Item("&Text tracking", kTextTracking),
    Item("A&dd active satellite to current map", kAddToCurrentMap),
    Sep(),
    Item("Add t&racking station...", kAddTrackingStation),
    Item("Statio&n control...", kStationControl),
    Item("S&ky plot", kSkyPlot),
    Item("Upcomin&g passes...", kUpcomingPasses),
    Sep(),
    Item("&Zoom in", kZoomIn),
    Item("Zoom o&ut", kZoomOut),
    Sep(),
    Sub("Sate&llite elements"),
    Item("&Manually insert new Keplerian elements...", kManualElements),
    Item("&Edit Keplerian elements for active satellite...", kEditElements),
    Item("Ed&it attitude, freq. and modes for active satellite...", kEditModes),
    Sep(),
    Item("&Update elements with AMSAT file...", kUpdateAmsat),
    Item("&Read all elements from AMSAT file...", kReadAllAmsat),
    Item("U&pdate elements with NASA file...", kUpdateNasa),
    Item("Re&ad all elements from NASA file...", kReadAllNasa),
    Item("Import &transmitters (SatNOGS list)...", kImportTransmitters),
    Sep(),
    Check("Orbit model: as specified (J2)", kOrbitModelJ2, true),
    Check("SGP4/SDP4", kOrbitModelSgp4, false),
    Sep(),
    Item("&Delete satellites...", kDeleteSatellites),
    EndSub(),
    Item("Update elements from the &Internet...", kUpdateFromInternet),
    Sep(),
    Sub("Satellite s&chedule"),
    Item("&Single satellite...", kSingleSchedule),
    Item("&Multiple satellites...", kMultipleSchedule),
    Item("Mutual &visibility with another station...", kMutualVisibility),
    EndSub(),
    Sep(),
    Sub("Lea&ve satellite trace on map"),
    Check("&Small trace", kSmallTrace, true),
    Check("&Thick trace", kThickTrace, true),
    EndSub(),
    Item("&Preferences...", kPreferences),
    Sep(),
    Item("Set ne&w date...", kSetNewDate),

    Top("&Antennas"),
    Item("&3D radiation diagram...", kRadiationDiagram),
    Item("&Fixed length variable frequency analysis...", kFixedLengthAnalysis),
    Item("&Variable length fixed frequency analysis...", kVariableLengthAnalysis),
    Sep(),
    Item("Ground wave propagation on f&lat earth...", kGroundWaveFlat),
    Item("Ground wave propagation on &round earth...", kGroundWaveRound),
    Item("Ground wave &diffracted around the earth...", kGroundWaveDiffracted),

    Top("&Utility"),
    Item("&Locator...", kLocator),
    Sep(),
    Item("Edit &prefixes", kEditPrefixes),
    Item("&Modify  TARVIK.INI", kModifyIni),
    Sep(),
    Item("C&hange station elements...", kStationSetup),
    Item("So&und settings...", kSoundSettings),
    Sub("T&oolbar"),
    Check("&Big buttons", kBigButtons, true),
    Check("&Small buttons", kSmallButtons, false),
    EndSub(),
    Check("&Save settings on exit", kSaveSettingsOnExit, true),

    Top("&Window"),
    Item("&Tile", kTile),
    Item("&Cascade", kCascade),
    Item("Close A&ll", kCloseAll),
    Item("&Arrange Icons", kArrangeIcons),

    Top("&Help"),
    Item("C&ontext sensitive Help  ", kContextHelp, "F1"),
    Item("&Contents", kHelpContents),
    Item("&Search for Help on...", kHelpSearch),
    Item("&How to use Help", kHowToUseHelp),
    Sep(),
    Item("&About Tarvik...", kAbout),
});

} // namespace

std::span<const MenuEntry> MenuTree()
{
    // The span refers to an array with static storage, so it stays valid for the whole run and
    // callers need not copy it.
    return kTree;
}

// Each row binds one key combination to one command. The keys must be kept in step by hand with
// the hints in the menu list: changing F5 here alone would leave the menu still showing F5. Alt+F4
// is the one hint without a row here.
std::span<const Accelerator> Accelerators()
{
    // Built on the first call and shared by later ones, so the returned span stays valid. The
    // count of 15 is written out: an extra row does not compile until it is raised, while a
    // removed row would leave an empty one at the end unless it is lowered.
    static const std::array<Accelerator, 15> table = {{
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), kCut},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), kCopy},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), kPaste},
        {QKeySequence(Qt::Key_Delete), kDelete},
        {QKeySequence(Qt::CTRL | Qt::Key_Delete), kClearAll},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), kUndo},
        {QKeySequence(Qt::Key_F3), kFindNext},
        {QKeySequence(Qt::Key_F5), kAddLogbookEntry},
        {QKeySequence(Qt::CTRL | Qt::Key_F12), kOpen},
        {QKeySequence(Qt::SHIFT | Qt::Key_F12), kSave},
        {QKeySequence(Qt::Key_F12), kSaveAs},
        {QKeySequence(Qt::Key_F4), kViewLogbook},
        {QKeySequence(Qt::Key_F8), kSelectActiveSatellite},
        {QKeySequence(Qt::Key_F9), kQuickSatelliteSelect},
        {QKeySequence(Qt::Key_F1), kContextHelp},
    }};
    return table;
}

// Answers from the number alone, without looking at any window, so the result is the same whether
// or not a child is open.
bool IsChildCommand(int id)
{
    switch (id) {
    case kZoomIn:
    case kZoomOut:
    case kAddTrackingStation:
    case kSetNewDate:
    case kAddLogbookEntry:
    case kRenumberLog:
    case kExportAdif:
    case kImportAdif:
    case kSave:
    case kSaveAs:
    case kPrint:
        return true;
    default:
        // Takes in the editing and search commands as one block of numbers, both ends included.
        // This relies on their numbering: a command given a number between the two becomes a child
        // command without being named here, and one moved outside drops out. An editing command
        // such as Undo, which the cases above do not name, counts only if its number falls in this
        // block.
        return id >= kCut && id <= kFindNext;
    }
}

bool IsCallbookCommand(int id)
{
    // Names each command of the Callbook menu rather than testing a range, so their numbers need
    // not be adjacent. An item added to that menu has to be added here as well to be treated like
    // the others.
    return id == kCallSearch || id == kNameSearch || id == kAddressSearch || id == kAddCall
        || id == kEditCall;
}

} // namespace tarvik::shell
