#pragma once
// The widgets and screen controls that forms headers name only by pointer, declared once so that
// a header includes this instead of listing them again. A header that uses one of them in full
// includes its own header.

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimeEdit;
class QTimer;
class QToolButton;
class QWidget;
class QueryTableModel;
class TQZRZQQuery;
class TSlctAdo;
class TXQQBF;
class TXQ_PIC_BTN;
class Txqprint;
