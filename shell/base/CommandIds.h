#pragma once

// Command numbers of the main program and the help context numbers. The menu,
// the accelerators and the toolbar all issue these 16-bit numbers.

namespace tarvik::shell::cmd {

// Standard editing, file and window commands (24320 upwards).
inline constexpr int kCut = 24320;
inline constexpr int kCopy = 24321;
inline constexpr int kPaste = 24322;
inline constexpr int kDelete = 24323;
inline constexpr int kClearAll = 24324;
inline constexpr int kUndo = 24325;
inline constexpr int kFind = 24326;
inline constexpr int kReplace = 24327;
inline constexpr int kFindNext = 24328;
inline constexpr int kNew = 24331;
inline constexpr int kOpen = 24332;
inline constexpr int kSave = 24333;
inline constexpr int kSaveAs = 24334;
inline constexpr int kArrangeIcons = 24335;
inline constexpr int kTile = 24336;
inline constexpr int kCascade = 24337;
inline constexpr int kCloseAll = 24338;
inline constexpr int kExit = 24340;

// Logbook.
inline constexpr int kAddLogbookEntry = 101;
inline constexpr int kViewLogbook = 102;
inline constexpr int kRenumberLog = 103;

// Callbook.
inline constexpr int kCallSearch = 201;
inline constexpr int kNameSearch = 202;
inline constexpr int kAddressSearch = 230;
inline constexpr int kAddCall = 211;
inline constexpr int kEditCall = 215;

// Satellites.
inline constexpr int kSelectActiveSatellite = 225;
inline constexpr int kQuickSatelliteSelect = 239;
inline constexpr int kSelectByCriteria = 265;
inline constexpr int kMercator = 218;
inline constexpr int kEquidistantCylindrical = 219;
inline constexpr int kSinusoidal = 220;
inline constexpr int kHammer = 221;
inline constexpr int kOrthographic = 222;
inline constexpr int kTextTracking = 261;
inline constexpr int kAddToCurrentMap = 260;
inline constexpr int kAddTrackingStation = 264;
inline constexpr int kZoomIn = 262;
inline constexpr int kZoomOut = 263;
inline constexpr int kManualElements = 231;
inline constexpr int kEditElements = 227;
inline constexpr int kEditModes = 234;
inline constexpr int kUpdateAmsat = 228;
inline constexpr int kReadAllAmsat = 224;
inline constexpr int kUpdateNasa = 237;
inline constexpr int kReadAllNasa = 238;
inline constexpr int kDeleteSatellites = 229;
inline constexpr int kSingleSchedule = 253;
inline constexpr int kMultipleSchedule = 254;
inline constexpr int kSmallTrace = 255;
inline constexpr int kThickTrace = 233;
inline constexpr int kPreferences = 223;
inline constexpr int kSetNewDate = 232;

// Antennas.
inline constexpr int kRadiationDiagram = 240;
inline constexpr int kFixedLengthAnalysis = 241;
inline constexpr int kVariableLengthAnalysis = 242;
inline constexpr int kGroundWaveFlat = 243;
inline constexpr int kGroundWaveRound = 244;
inline constexpr int kGroundWaveDiffracted = 245;

// Utility.
inline constexpr int kLocator = 217;
inline constexpr int kEditPrefixes = 216;
inline constexpr int kModifyIni = 214;
inline constexpr int kStationSetup = 236;
inline constexpr int kSoundSettings = 266;
inline constexpr int kBigButtons = 257;
inline constexpr int kSmallButtons = 258;
inline constexpr int kSaveSettingsOnExit = 235;

// File and help.
inline constexpr int kPrint = 251;
inline constexpr int kPrinterSetup = 252;
inline constexpr int kContextHelp = 247;
inline constexpr int kHelpContents = 248;
inline constexpr int kHelpSearch = 249;
inline constexpr int kHowToUseHelp = 250;
inline constexpr int kAbout = 200;

// ADIF export and import of the active logbook window.
inline constexpr int kExportAdif = 290;
inline constexpr int kImportAdif = 291;

// Station control (map windows) and the sky plot of a pass.
inline constexpr int kStationControl = 280;
inline constexpr int kSkyPlot = 281;

// The orbit model preference and the element update from the Internet.
inline constexpr int kOrbitModelJ2 = 282;
inline constexpr int kOrbitModelSgp4 = 283;
inline constexpr int kUpdateFromInternet = 284;

// The mutual visibility report (satellite schedule menu).
inline constexpr int kMutualVisibility = 285;

// The live list of upcoming passes.
inline constexpr int kUpcomingPasses = 286;

// The satellites' transmitters from a SatNOGS DB list.
inline constexpr int kImportTransmitters = 292;

} // namespace tarvik::shell::cmd

namespace tarvik::shell::help {

/// Help context numbers: the topic shown by F1, the Help menu and "&?" while
/// the named window or dialog is in use.
inline constexpr int kFrame = 40000;
inline constexpr int kStationSetup = 40001;
inline constexpr int kMapWindow = 40002;
inline constexpr int kSatelliteSelection = 40003;
inline constexpr int kDeleteSatellites = 40004;
inline constexpr int kFileAndLogbook = 40005;
inline constexpr int kCallbookSearch = 40006;
inline constexpr int kRadiationDiagram = 40008;
inline constexpr int kGainStudies = 40009;
inline constexpr int kGroundWave = 40010;
inline constexpr int kLocator = 40011;
inline constexpr int kElements = 40013;
inline constexpr int kSchedules = 40014;
inline constexpr int kDisplayPreferences = 40015;
inline constexpr int kSelectionCriteria = 40016;
inline constexpr int kAddTrackingStation = 40017;
inline constexpr int kSoundOptions = 40018;
inline constexpr int kLogbookEntry = 40007;
inline constexpr int kStationControl = 40030;
inline constexpr int kSkyPlot = 40031;
inline constexpr int kUpdateFromInternet = 40032;
inline constexpr int kMutualVisibility = 40033;
inline constexpr int kUpcomingPasses = 40034;

inline constexpr int kTransmitters = 40036;

/// Control number of the "&?" help button many dialogs carry.
inline constexpr int kHelpButtonId = 1038;

} // namespace tarvik::shell::help
