#pragma once
class QWidget;

// The two maintenance operations of the main window; each asks the gate itself.
namespace Maintenance {
void compactDatabase(QWidget* parent);  // 数据压缩
void initialiseSystem(QWidget* parent); // 初始化系统
} // namespace Maintenance
