#pragma once

// Every command of the main window, by the numeric id it has always carried (the ids
// of element tools equal CSkemtorApp::Tool). Menus, toolbars and accelerators all issue
// these ids; CCommandRegistry holds the one action per id.
enum class CommandId : int {
    // File
    FileNew = 57600,
    FileOpen = 57601,
    FileSave = 57603,
    FileSaveAs = 57604,
    FilePrintSetup = 57606,
    // Beyond the classic command set: pictures of the diagram for lab reports.
    FileExportDiagram = 33100,
    // Beyond the classic command set: the lab report of the results shown.
    FileExportReport = 33240,
    FilePrintReport = 33241,
    // Beyond the classic command set: a standard case file as a new drawn document.
    FileImportCase = 33105,
    FilePrint = 57607,
    FilePrintPreview = 57609,
    FileRecent1 = 57616, // the recent files follow in order
    FileRecent2 = 57617,
    FileRecent3 = 57618,
    FileRecent4 = 57619,
    AppExit = 57665,
    // Beyond the classic command set: a copy of a shipped example, and where the analyses
    // exchange their files.
    FileOpenExample = 33120,
    WorkFolderOptions = 33121,
    // Beyond the classic command set: the results of the analysis shown as CSV.
    FileExportResults = 33201,
    CreateIeeeDataFile = 32815,
    CreateMeasurementFile = 32816,

    // Edit: undo and redo of the document's edits; cut, copy and paste are offered but
    // never handled, so always grayed.
    EditCut = 57635,
    EditCopy = 57634,
    EditPaste = 57637,
    EditUndo = 57643,
    EditRedo = 57644,

    // View
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
    ViewZoomIn = 33101,
    ViewZoomOut = 33102,
    ViewFitToWindow = 33103,
    // Beyond the classic command set: pictures of a solved power flow, each a toggle.
    ViewFlowArrows = 33220,
    ViewLoadingColours = 33221,
    ViewVoltageColours = 33222,
    ViewResultTooltips = 33223,
    ViewMovingArrows = 33224,
    // Beyond the classic command set: the optimal power flow's bus prices and binding limits.
    ViewPriceColours = 33340,
    // Beyond the classic command set: the pane of result tables.
    ViewResultsPane = 33200,
    NextPane = 57680,
    PreviousPane = 57681,

    // Modes
    ModeNetworkEdit = 32793,
    ModePowerFlow = 32794,
    ModeStateEstimation = 32798,
    ModeShortCircuit = 32799,
    ModeTransientStability = 32797,
    ModeOptimalPowerFlow = 32822,

    // Element tools
    ToolPointer = 32774,
    ToolHorizontalBus = 32775,
    ToolVerticalBus = 32776,
    ToolLine = 32777,
    ToolCurrentMeasurement = 32778,
    ToolPowerFlowMeasurement = 32779,
    ToolPowerInjectionMeasurement = 32780,
    ToolVoltageMeasurement = 32781,
    ToolGenerator = 32782,
    ToolCapacitor = 32807,
    ToolCircuitBreaker = 32817,
    ToolImpedanceToGround = 32823,
    ToolShortCircuit = 32824,

    // Analyses and their companions
    RunPowerFlow = 32803,
    DisplayLosses = 32814,
    // Beyond the classic command set: the last power flow run step by step.
    StepThroughPowerFlow = 33320,
    SavePowerFlowReport = 32819,
    RunObservability = 32809,
    RunWlsEstimation = 32810,
    RunLavEstimation = 32811,
    // Beyond the classic command set: the state estimation lab.
    EliminateBadData = 33260,
    CompareWlsAndLav = 33261,
    AddGrossError = 33262,
    RunMeterPlacement = 32821,
    SetMeterCost = 32785,
    UsePowerFlowResults = 32783,
    DeleteAllMeasurements = 32813,
    RunShortCircuit = 32804,
    RunTransientStability = 32805,
    PlotOptions = 59144,
    // Beyond the classic command set: the critical clearing time by repeated runs.
    FindCriticalClearingTime = 33122,
    // Beyond the classic command set: the equal-area picture of one machine.
    ShowEqualAreaPicture = 33300,
    ShowEqualAreaPictureAgainstSlack = 33301,
    RunOptimalPowerFlow = 32818,
    // Beyond the classic command set: the dispatch table of the last optimal power flow.
    ShowOptimalPowerFlowDispatch = 33104,
    ClearResults = 32806,
    AnalysisOptions = 32812,
    NoAnalysisAvailable = 32808,
    NoMeasurementsAvailable = 32784,

    // Help
    HelpTopics = 57670,
    AppAbout = 57664,
};
