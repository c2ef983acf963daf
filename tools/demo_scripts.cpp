/*
 * Holds the demo's scripts as lists of lines and writes each one out under data/scp/. WriteScripts
 * pairs a list with its file name, and ScriptText turns the list into file text on the way. The
 * lists depend on each other through plain strings: picture and text layers are named in kLayers,
 * motions such as FadeIn in kMotions, and a path given to #ScpCall or #ScpProcess has to be one
 * that WriteScripts writes. Nothing here checks these strings, so a rename must be made in every
 * list that uses the name. Only the replays are put together by code, from a scene number; the
 * other scripts are fixed.
 */
#include "tools/demo_scripts.h"

#include <cstdio>

namespace tools {
namespace {

using Lines = std::vector<std::string>;

// The scene's layers. A loaded game rebuilds its scene from the layer ids
// recorded in the save, so every layer the story uses is made here, always
// in this order, and no motion is started (a set-up script gets one step).
const Lines kLayers = {
    "// 場面のレイヤー：背景二枚、人物、ＣＧ、メッセージ窓、選択肢",
    "#Layer,\"BG1\",800,600;",
    "#Layer,\"BG2\",800,600;",
    "#Layer,\"CH1\",800,600;",
    "#Layer,\"CG1\",800,600;",
    "#TextLayer,\"MSG1Lay\",70,462;",
    "#TextLayerLoad,\"MSG1Lay\",\"data/if/if06obj_textbox_50.png\";",
    "#SelLayer,\"SEL1\",400,48;",
    "#SelLayer,\"SEL2\",400,48;",
    "#LayerLoad,\"SEL1\",\"data/if/if06obj_sel01_n.png\";",
    "#LayerLoad,\"SEL2\",\"data/if/if06obj_sel02_n.png\";",
    "#ExitScp;",
};

// Motions live for the whole run; defining them again only repeats keys.
const Lines kMotions = {
    "// モーション：メッセージ窓、表示と消去、フェード、ワイプ、選択肢",
    "#MsgMove,\"MsgType\",1;", ",0,\"STEPTIME\",1;", ",0,\"A\",1;", ",1,\"END\",1;", ";",
    "#MsgMove,\"ShowMsg\",0;", ",0,\"A\",1;", ",1,\"END\",1;", ";",
    "#MsgMove,\"HideMsg\",0;", ",0,\"A\",0;", ",1,\"END\",1;", ";",
    "#Move,\"Show\";", ",0,\"A\",1;", ",1,\"END\",1;", ";",
    "#Move,\"Hide\";", ",0,\"A\",0;", ",1,\"END\",1;", ";",
    // A skipped motion (skip mode, effects off, a resumed choice) jumps to
    // its end with VA at 0, so every fade ends on a key with its last value.
    "#Move,\"FadeIn\";", ",0,\"A\",0;", ",0,\"VA\",0;", ",1,\"VA\",0.05;", ",21,\"A\",1;", ",21,\"VA\",0;",
    ",21,\"END\",1;", ";",
    "#Move,\"FadeOut\";", ",0,\"A\",1;", ",0,\"VA\",0;", ",1,\"VA\",-0.05;", ",21,\"A\",0;",
    ",21,\"VA\",0;", ",21,\"END\",1;", ";",
    "#Move,\"BlindIn\";", ",0,\"A\",1;", ",75,\"END\",1;", ";",
    "#Move,\"CharIn\";", ",0,\"X\",40;", ",0,\"XMIN\",0;", ",0,\"VX\",-2;", ",0,\"A\",0;", ",0,\"VA\",0.05;",
    ",20,\"X\",0;", ",20,\"VX\",0;", ",20,\"A\",1;", ",20,\"VA\",0;", ",20,\"END\",1;", ";",
    "#Move,\"Sel1In\";", ",0,\"X\",200;", ",0,\"Y\",170;", ",0,\"A\",0;", ",0,\"VA\",0;", ",1,\"VA\",0.1;",
    ",11,\"A\",1;", ",11,\"VA\",0;", ",11,\"END\",1;", ";",
    "#Move,\"Sel2In\";", ",0,\"X\",200;", ",0,\"Y\",250;", ",0,\"A\",0;", ",0,\"VA\",0;", ",1,\"VA\",0.1;",
    ",11,\"A\",1;", ",11,\"VA\",0;", ",11,\"END\",1;", ";",
    "#ExitScp;",
};

// WriteScripts stores this list under two names, 01_IF.txt and 00_IF.txt, so a change here changes
// both. The prologue starts 01_IF.txt with #ScpProcess, beside itself, which is why the list is
// short and ends at once with #ExitScp.
const Lines kShowBar = {"// ボタンバーを出す", "#IFMode,1;", "#ExitScp;"};

// The order matters: the layers and motions must exist before the story's first #LayerDraw, which
// names one of each. The story is reached through the key "auto01" and not a path, so which script
// comes first is not settled in this list.
const Lines kNewGame = {
    "// 新しいゲーム：場面とモーションを作り、物語を始める",
    // Called, not run beside: a child that ends while the caller waits for
    // the story would wake the caller early.
    "#ScpCall,\"data/scp/10_layer.txt\";",
    "#ScpCall,\"data/scp/10_action.txt\";",
    "#IFMode,1;",
    "#ScpCall,\"auto01\";",
    "#TitleBack;",
};

// Messages 1 to 6. With [visits] at 1 the #IF is passed over, message 2 is shown and the jump to
// "met" skips message 3; at 2 or more the jump to "again" shows message 3 instead. The names in
// the #SelectWait list must match the "@" labels below it. Both choices hide both buttons and
// differ in #Aruvel, 1 for the sea and 0 for the hill. The sea branch has to jump to "route", or
// it would run on into the hill branch and set 0; the hill branch simply falls through.
const Lines kPrologue = {
    "// 第一話：丘の上で",
    "#VarNum,\"visits\",0;",
    "#VarSet,\"visits\",[visits]+1;",
    "#BGMLoad,\"BGM\",\"data/bgm/BGM01.ogg\";",
    "#BGMDraw,\"BGM\",\"Sound_Play_Loop_Fade\";",
    "#LayerLoad,\"BG1\",\"data/bg/bg01.png\";",
    "#LayerDraw,\"BG1\",\"FadeIn\";",
    "#MoveWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"ShowMsg\";",
    "#MsgDraw,1,\"MSG1Lay\",\"MsgType\";",
    "風の強い午後だった。",
    "丘の上から、町の屋根がどこまでも続いて見える。",
    ";",
    "#InputWait;",
    // A child beside the story (the story waits for no child here).
    "#ScpProcess,\"data/scp/01_IF.txt\";",
    "#LayerLoad,\"CH1\",\"data/ch/ch01.png\";",
    "#LayerDraw,\"CH1\",\"CharIn\";",
    "#MoveWait;",
    "// 二度目からは挨拶が変わる",
    "#IF,[visits],\">=\",2;",
    "#LabelJump,\"again\";",
    "#ENDIF;",
    "#MsgDraw,2,\"MSG1Lay\",\"MsgType\",\"data/voice/aru0001.ogg\";",
    "【アルヴェル】",
    "「はじめまして。ここ、わたしのお気に入りの場所なの」",
    ";",
    "#InputWait;",
    "#LabelJump,\"met\";",
    "@again;",
    "#MsgDraw,3,\"MSG1Lay\",\"MsgType\",\"data/voice/aru0003.ogg\";",
    "【アルヴェル】",
    "「また来てくれたんだね。待ってたよ」",
    ";",
    "#InputWait;",
    "@met;",
    "#SELoad,\"SE1Lay\",\"data/se/se01.ogg\";",
    "#SEDraw,\"SE1Lay\",\"Sound_Play\";",
    "#MsgDraw,4,\"MSG1Lay\",\"MsgType\",\"data/voice/aru0002.ogg\";",
    "【アルヴェル】",
    "「聞こえる？　遠くで鐘が鳴ってる。",
    "　夕方になると、海のほうまで音が届くんだって。",
    "　……ねえ、少しだけ、わたしの話を聞いてくれる？」",
    ";",
    "#InputWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"HideMsg\";",
    "#LayerLoad,\"BG2\",\"data/bg/bg02.png\";",
    "#LayerDraw,\"BG2\",\"FadeIn\",\"Cross\",\"BG1\";",
    "#MoveWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"ShowMsg\";",
    "#MsgDraw,5,\"MSG1Lay\",\"MsgType\";",
    "日が傾き、空が茜色に染まっていく。",
    "アルヴェルは、海のほうをじっと見つめていた。",
    ";",
    "#InputWait;",
    "#SelectSaveOn,1;",
    "#MsgDraw,6,\"MSG1Lay\",\"MsgType\";",
    "どうしよう？",
    ";",
    "#LayerDraw,\"SEL1\",\"Sel1In\";",
    "#LayerDraw,\"SEL2\",\"Sel2In\";",
    "#SelectWait;",
    "\"SEL1\",\"ChoiceSea\",1,0,\"海へ行く\";",
    "\"SEL2\",\"ChoiceHill\",2,0,\"丘に残る\";",
    ";",
    "@ChoiceSea;",
    "#LayerDraw,\"SEL1\",\"Hide\";",
    "#LayerDraw,\"SEL2\",\"Hide\";",
    "#Aruvel,1;",
    "#LabelJump,\"route\";",
    "@ChoiceHill;",
    "#LayerDraw,\"SEL1\",\"Hide\";",
    "#LayerDraw,\"SEL2\",\"Hide\";",
    "#Aruvel,0;",
    "@route;",
    "#SCEFlag,1,1;",
    "#ScpCall,\"auto02\";",
    "#TitleBack;",
};

// After the first clear the route key leads here before the prologue.
const Lines kSecondVisit = {
    "// 二周目の入口",
    "#LayerLoad,\"BG1\",\"data/bg/bg03.png\";",
    "#LayerDraw,\"BG1\",\"FadeIn\";",
    "#MoveWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"ShowMsg\";",
    "#MsgDraw,20,\"MSG1Lay\",\"MsgType\";",
    "――もう一度、あの丘へ。",
    ";",
    "#InputWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"HideMsg\";",
    "#LayerDraw,\"BG1\",\"FadeOut\";",
    "#MoveWait;",
    "#ScpCall,\"data/scp/scp01_01_01.txt\";",
    "#TitleBack;",
};

// Messages 7 to 10. The prologue leaves the message window showing, so message 7 comes without a
// ShowMsg; later the window is hidden before each change of scene and shown again after it. Each
// #CGFlag carries the numbers of the picture just loaded: EV01_01_02 goes with 1,2. #IFMode is 0
// just for the blind wipe and must be put back to 1 after it. The scene and clear flags follow the
// last #InputWait, so they are reached only once the closing text has been passed.
const Lines kSeaRoute = {
    "// 海の道",
    "#BGMDraw,\"BGM\",\"Sound_Stop_Fade\";",
    "#WaitTime,1;",
    "#BGMLoad,\"BGM\",\"data/bgm/BGM07.ogg\";",
    "#BGMDraw,\"BGM\",\"Sound_Play_Loop\";",
    "#SELoad,\"SE2Lay\",\"data/se/se02.ogg\";",
    "#SEDraw,\"SE2Lay\",\"Sound_Play_Loop\";",
    "#MsgDraw,7,\"MSG1Lay\",\"MsgType\",\"data/voice/aru0001.ogg\";",
    "【アルヴェル】",
    "「行こう！　波打ち際まで競争ね」",
    ";",
    "#InputWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"HideMsg\";",
    "#LayerDraw,\"CH1\",\"FadeOut\";",
    "#LayerLoad,\"CG1\",\"data/bg/EV01_01_01.png\";",
    "#LayerDraw,\"CG1\",\"FadeIn\";",
    "#CGFlag,1,1;",
    "#MoveWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"ShowMsg\";",
    "#MsgDraw,8,\"MSG1Lay\",\"MsgType\";",
    "砂浜に、ふたりぶんの足跡が続いていく。",
    ";",
    "#InputWait;",
    "#LayerLoad,\"CG1\",\"data/bg/EV01_01_02.png\";",
    "#CGFlag,1,2;",
    "#MsgDraw,9,\"MSG1Lay\",\"MsgType\",\"data/voice/aru0003.ogg\";",
    "【アルヴェル】",
    "「ほら、一番星。……今日のこと、ずっと覚えていようね」",
    ";",
    "#InputWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"HideMsg\";",
    "#LayerDraw,\"CG1\",\"FadeOut\";",
    "#MoveWait;",
    "#IFMode,0;",
    "#LayerLoad,\"BG2\",\"data/bg/bg03.png\";",
    "#LayerDraw,\"BG2\",\"BlindIn\",\"Blind\",\"BG1\",5,2,0,32,0;",
    "#MoveWait;",
    "#IFMode,1;",
    "#SEDraw,\"SE2Lay\",\"Sound_Stop_Fade\";",
    "#TextLayerDraw,\"MSG1Lay\",\"ShowMsg\";",
    "#MsgDraw,10,\"MSG1Lay\",\"MsgType\";",
    "夜の海は静かで、星だけが明るかった。",
    "――海の道　おわり",
    ";",
    "#InputWait;",
    "#SCEFlag,2,1;",
    "#GlobalClear,1;",
    "#LocalClear,1;",
    "#BGMDraw,\"BGM\",\"Sound_Stop_Fade\";",
    "#TextLayerDraw,\"MSG1Lay\",\"HideMsg\";",
    "#LayerDraw,\"BG1\",\"FadeOut\";",
    "#MoveWait;",
    "#TitleBack;",
};

// Messages 11 to 13, again starting with the window already showing. The second picture is
// EV01_02_03, so its flag is 2,3 and variation 2 is not flagged here. This ending sets scene flag
// 3 and #GlobalClear but, unlike the sea route, no #LocalClear.
const Lines kHillRoute = {
    "// 丘の道",
    "#Reset;",
    "#MsgDraw,11,\"MSG1Lay\",\"MsgType\",\"data/voice/aru0003.ogg\";",
    "【アルヴェル】",
    "「そっか。じゃあ、ここで日が沈むのを見ていよう」",
    ";",
    "#InputWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"HideMsg\";",
    "#LayerDraw,\"CH1\",\"FadeOut\";",
    "#LayerLoad,\"BG2\",\"data/bg/bg01.png\";",
    "#LayerDraw,\"BG2\",\"FadeIn\",\"Cross\",\"BG1\";",
    "#MoveWait;",
    "#LayerLoad,\"CG1\",\"data/bg/EV01_02_01.png\";",
    "#LayerDraw,\"CG1\",\"FadeIn\";",
    "#CGFlag,2,1;",
    "#MoveWait;",
    "#TextLayerDraw,\"MSG1Lay\",\"ShowMsg\";",
    "#MsgDraw,12,\"MSG1Lay\",\"MsgType\";",
    "並んで腰をおろすと、草の匂いがした。",
    ";",
    "#InputWait;",
    "#LayerLoad,\"CG1\",\"data/bg/EV01_02_03.png\";",
    "#CGFlag,2,3;",
    "#MsgDraw,13,\"MSG1Lay\",\"MsgType\";",
    "空の色が、ゆっくりと変わっていく。",
    "――丘の道　おわり",
    ";",
    "#InputWait;",
    "#SCEFlag,3,1;",
    "#GlobalClear,1;",
    "#BGMDraw,\"BGM\",\"Sound_Stop_Fade\";",
    "#TextLayerDraw,\"MSG1Lay\",\"HideMsg\";",
    "#LayerDraw,\"CG1\",\"FadeOut\";",
    "#MoveWait;",
    "#TitleBack;",
};

// Replay n: the scene's background and music, two lines, and back.
Lines SceneReplay(int n) {
  // The longest of these lines takes well under 64 bytes for a two-digit n. snprintf would cut a
  // longer one short without a word, so longer paths need larger buffers.
  char heading[64], music[64], background[64], line[64];
  std::snprintf(heading, sizeof heading, "// 回想シーン%02d", n);
  // The last digit of n picks the music: scene 7 plays BGM07, scene 10 plays BGM00 and scene 65
  // plays BGM05.
  std::snprintf(music, sizeof music, "#BGMLoad,\"BGM\",\"data/bgm/BGM%02d.ogg\";", n % 10);
  // Runs through the three backgrounds in turn. Taking 1 off before the remainder and adding it
  // after keeps the result at 1 to 3: scene 3 gets bg03, scene 4 gets bg01 and scene 65 gets bg02.
  std::snprintf(background, sizeof background, "#LayerLoad,\"BG1\",\"data/bg/bg%02d.png\";", 1 + (n - 1) % 3);
  std::snprintf(line, sizeof line, "回想　シーン%02d", n);
  // The buffers are copied into strings here, so they may go out of scope on return. Both messages
  // use number 0, while the story's messages have numbers of their own from 1 up.
  return {heading,
          music,
          "#BGMDraw,\"BGM\",\"Sound_Play_Loop\";",
          background,
          "#LayerDraw,\"BG1\",\"FadeIn\";",
          "#MoveWait;",
          "#TextLayerDraw,\"MSG1Lay\",\"ShowMsg\";",
          "#MsgDraw,0,\"MSG1Lay\",\"MsgType\";",
          line,
          ";",
          "#InputWait;",
          "#MsgDraw,0,\"MSG1Lay\",\"MsgType\",\"data/voice/aru0001.ogg\";",
          "【アルヴェル】",
          "「……覚えてる？」",
          ";",
          "#InputWait;",
          "#BGMDraw,\"BGM\",\"Sound_Stop_Fade\";",
          "#TitleBack;"};
}

}  // namespace

// Copies the bytes of the literals as they are, with no change of encoding. An empty list gives an
// empty text, and {"a", "b"} gives six bytes.
std::string ScriptText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The lists are built when the program starts, so this must not be called from another file's
// static initializer, where they could still be empty.
void WriteScripts(DemoFiles& files) {
  const std::string scp = "data/scp/";
  files.Bytes(scp + "10_layer.txt", ScriptText(kLayers));
  files.Bytes(scp + "10_action.txt", ScriptText(kMotions));
  files.Bytes(scp + "01_IF.txt", ScriptText(kShowBar));
  files.Bytes(scp + "00_IF.txt", ScriptText(kShowBar));
  files.Bytes(scp + "10_sceAccess.txt", ScriptText(kNewGame));
  // kSecondVisit calls this script by its full path, so the name has to stay the same in both
  // places.
  files.Bytes(scp + "scp01_01_01.txt", ScriptText(kPrologue));
  files.Bytes(scp + "scp00_00_01.txt", ScriptText(kSecondVisit));
  files.Bytes(scp + "scp02_10_07.txt", ScriptText(kSeaRoute));
  files.Bytes(scp + "scp02_10_09.txt", ScriptText(kHillRoute));
  for (int n = 1; n <= 65; ++n) {
    char name[64];
    // Two digits at least, so the names run from sceview01.txt to sceview65.txt; the path takes 22
    // characters of the 64.
    std::snprintf(name, sizeof name, "%ssceview%02d.txt", scp.c_str(), n);
    files.Bytes(name, ScriptText(SceneReplay(n)));
  }
}

}  // namespace tools
