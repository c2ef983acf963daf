/*
 * Builds the message for an error kind and translates the negative results of the parameter
 * readers into such kinds. The two readers number their failures differently: -4 is a format error
 * for strings but a stack overflow for numbers, so each result must go through its own function.
 */
#include "game/script/script_errors.h"

std::string ScriptErrorText(int kind, int line, std::string_view name) {
  std::string text = std::to_string(line);
  switch (kind) {
    case kErrEndOfScript: text += "行目：スクリプトの終端に達しました。"; break;
    case kErrLineTooLong: text += "行目：バッファオーバーです(命令が長すぎます)。"; break;
    case kErrNotLoaded: text += "行目：ファイルが正常に読み込まれていません。"; break;
    case kErrBadCommand: text += "行目：有効な命令ではありません。命令を確認して下さい。"; break;
    case kErrNoString:
      text += "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります";
      break;
    case kErrOpenString: text += "行目：「\"」が閉じられていない可能性があります。"; break;
    case kErrStringOverflow:
      text += "行目：バッファーオーバーが発生しました。危険回避の為、値を取得しませんでした。";
      break;
    case kErrStackOver: text += "行目：スタックオーバーが発生しました。"; break;
    case kErrStackUnder: text += "行目：スタックアンダーが発生しました。"; break;
    case kErrBadExpression: text += "行目：式が間違っています。"; break;
    case kErrNoParameter: text += "行目：パラメータが見つかりません"; break;
    case kErrUnparsable: text += "行目：パラメータを解析できません。"; break;
    case kErrMissingParameter: text += "行目：パラメータがありません。"; break;
    case kErrDivideByZero: text += "行目：(DIV/0)が発生しました。(０で割ることはできません)"; break;
    case kErrVariableDefined:
      text += "行目：すでに定義済みの変数(";
      text += name;
      text += ")です、再定義はできません";
      break;
    case kErrBadFormat: text += "行目：書式が間違っています"; break;
    case kErrLayerDefined: text += "行目：すでに定義されているレイヤーです"; break;
    case kErrNoLayer: text += "行目：レイヤーが定義されていません"; break;
    case kErrNoMotion: text += "行目：モーションが定義されていません"; break;
    default: break;
  }
  text += '\n';
  return text;
}

int StringReaderError(int result) {
  switch (result) {
    case -1: return kErrNoString;
    case -2: return kErrOpenString;
    case -3: return kErrStringOverflow;
    // The string reader's -4, a "[" without its "]", arrives here.
    default: return kErrBadFormat;
  }
}

int NumberReaderError(int result) {
  switch (result) {
    case -1: return kErrNoParameter;
    case -2: return kErrUnparsable;
    case -3: return kErrMissingParameter;
    // The number reader also gives -4 for an unclosed "[" and for too many tokens, so those share
    // this text.
    case -4: return kErrStackOver;
    case -5: return kErrStackUnder;
    case -7: return kErrDivideByZero;
    // Takes -6, which stands for a bad ")" as well as a division by 0.
    default: return kErrBadExpression;
  }
}
