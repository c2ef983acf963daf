#pragma once
// The motion keywords. A key's parameter index is its keyword's position in
// this table: 0 to 107 are the mover's parameter doubles, 108 to 124 its
// integer settings, volume group and motion commands, 125 does nothing.
// Keywords are compared exactly, byte for byte and with case.

namespace Kestrune::GRAPHICS {

// Keywords in table order; one list gives both the index names and the texts.
#define KESTRUNE_MOTION_KEYWORDS(K)                                                                          \
  K(X) K(Y) K(Z) K(XMIN) K(YMIN) K(ZMIN) K(XMAX) K(YMAX) K(ZMAX) K(VX) K(VY) K(VZ) K(VXMIN) K(VYMIN)        \
  K(VZMIN) K(VXMAX) K(VYMAX) K(VZMAX) K(AX) K(AY) K(AZ) K(RX) K(RY) K(RZ) K(RVX) K(RVY) K(RVZ)              \
  K(W) K(H) K(WMIN) K(HMIN) K(WMAX) K(HMAX) K(VW) K(VH) K(VWMIN) K(VHMIN) K(VWMAX) K(VHMAX) K(AW) K(AH)     \
  K(RW) K(RH) K(RVW) K(RVH)                                                                                 \
  K(SX) K(SY) K(SXMIN) K(SYMIN) K(SXMAX) K(SYMAX) K(VSX) K(VSY) K(VSXMIN) K(VSYMIN) K(VSXMAX) K(VSYMAX)     \
  K(ASX) K(ASY) K(RSX) K(RSY) K(RVSX) K(RVSY)                                                               \
  K(T) K(TMIN) K(TMAX) K(VT) K(VTMIN) K(VTMAX) K(AT) K(RT) K(RVT)                                           \
  K(A) K(R) K(G) K(B) K(AMIN) K(RMIN) K(GMIN) K(BMIN) K(AMAX) K(RMAX) K(GMAX) K(BMAX) K(VA) K(VR) K(VG)     \
  K(VB) K(VAMIN) K(VRMIN) K(VGMIN) K(VBMIN) K(VAMAX) K(VRMAX) K(VGMAX) K(VBMAX) K(AA) K(AR) K(AG) K(AB)     \
  K(RA) K(RR) K(RG) K(RB) K(RVA) K(RVR) K(RVG) K(RVB)                                                       \
  K(INDEX) K(ALIGNX) K(ALIGNY) K(PLAY) K(PLAY2) K(STOP) K(VOL) K(VOLMIN) K(VOLMAX) K(VVOL) K(TIME) K(END)   \
  K(SKIP) K(REALTIME) K(STEPTIME) K(WAIT) K(RWAIT) K(NONE)

// Parameter indexes by keyword: mover.params[MP::X].
namespace MP {
#define KESTRUNE_MOTION_KEYWORD_INDEX(name) name,
enum Index : int { KESTRUNE_MOTION_KEYWORDS(KESTRUNE_MOTION_KEYWORD_INDEX) COUNT };
#undef KESTRUNE_MOTION_KEYWORD_INDEX
}  // namespace MP

inline constexpr int kMotionParameterCount = MP::COUNT;  // 126
inline constexpr int kMoverParameterCount = MP::INDEX;   // 108 doubles
static_assert(kMotionParameterCount == 126 && kMoverParameterCount == 108 && MP::RVB == 107 && MP::NONE == 125);

extern const char* const MotionParameterTable[kMotionParameterCount];

// Index of the keyword equal to the whole text, or -1.
int FindMotionParameter(const char* keyword);

}  // namespace Kestrune::GRAPHICS
