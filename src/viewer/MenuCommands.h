// The main window's menu items as command ids: the window's menu sends them
// in WM_COMMAND, and the core's MenuClick takes them.
#pragma once

namespace sorvandel {

enum class TMenuCommand : int {
  LogShow = 101,  // "ログ一括表示(&L)..."
  LogLoad,        // "ログファイル読み込み"
  PluginSet,      // "プラグインディレクトリ設定(&P)..."
  Font,           // "表示フォント設定(&F)..."
  Setting,        // "設定...(&S)"
  Version,        // "バージョン情報...(&V)"
  Exit,           // "終了(&E)"
  Emulation,      // "ゴースト配置エミュレーション(&E)"
  Left,           // "左寄せ(&L)"
};

}  // namespace sorvandel
