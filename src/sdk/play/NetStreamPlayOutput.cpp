// Stream play instance: the output operations of the C interface, handed to
// the render part (StreamOutput.h) and the sound (StreamSound.h).
#include "sdk/play/NetStreamPlay.h"

// The forwards from here on take no lock of the instance and check no argument: m_output gets
// everything as passed, null pointers included, and its result goes back unchanged. It is the same
// object that ShowPicture and RefreshPicture draw through from the render step, which may be
// running on another thread meanwhile.
int CNetStreamPlay::SetPlayWnd(void* view) { return m_output.SetPlayWnd(view); }
int CNetStreamPlay::FishSetMode(int mode) { return m_output.FishSetMode(mode); }
int CNetStreamPlay::FishControl(QVFishControlRequest* request) { return m_output.FishControl(request); }
int CNetStreamPlay::GetPlayPicSize(int* width, int* height) { return m_output.GetPlayPicSize(width, height); }
int CNetStreamPlay::SetOsdString(int index, const QVOsdInfo* osd) { return m_output.SetOsdString(index, osd); }
int CNetStreamPlay::RemoveOsdstring(int index) { return m_output.RemoveOsdstring(index); }
int CNetStreamPlay::GetAllOsdstring(QVOsdInfo* osd, bool* used) { return m_output.GetAllOsdstring(osd, used); }
// The third argument exists for the interface only and is dropped here.
int CNetStreamPlay::RegisterDrawFun(QVPlayDrawCallback callback, void* user, void* /*reserved*/) {
  return m_output.RegisterDrawFun(callback, user);
}
int CNetStreamPlay::AdjustViewArea(int left, int right, int top, int bottom) {
  return m_output.AdjustViewArea(left, right, top, bottom);
}
int CNetStreamPlay::RenderActualProportion(int on) { return m_output.RenderActualProportion(on); }
int CNetStreamPlay::RegisterBeforeRenderCallback(QVPlayBeforeRenderCallback callback, void* user) {
  return m_output.RegisterBeforeRenderCallback(callback, user);
}
int CNetStreamPlay::SetZoomCallback(const QVPlayZoomCallbackParam* param) { return m_output.SetZoomCallback(param); }
int CNetStreamPlay::RegisterSdkwrapperDrawCallback(QVPlaySdkwrapperDrawCallback callback, void* user) {
  return m_output.RegisterSdkwrapperDrawCallback(callback, user);
}
int CNetStreamPlay::UploadPictureFromMemory(const char* data, int length) {
  return m_output.UploadPictureFromMemory(data, length);
}
int CNetStreamPlay::DeletePicture(int picture) { return m_output.DeletePicture(picture); }
int CNetStreamPlay::SetColor(const qv_color* color) { return m_output.SetColor(color); }
// Pointer and count go on as a pair, unchecked at this level; the rectangle, solid and circle
// calls below do the same.
int CNetStreamPlay::DrawLine(const qv_rect* rect, int count) { return m_output.DrawLine(rect, count); }
int CNetStreamPlay::DrawRect(const qv_rect* rect, int count) { return m_output.DrawRect(rect, count); }
int CNetStreamPlay::DrawSolidRect(const qv_rect* rect, int count, float alpha) {
  return m_output.DrawSolidRect(rect, count, alpha);
}
int CNetStreamPlay::DrawHollowCircle(const qv_rect* rect, int count) { return m_output.DrawHollowCircle(rect, count); }
int CNetStreamPlay::DrawText(const char* text, const qv_rect* rect) { return m_output.DrawText(text, rect); }
int CNetStreamPlay::DrawPicture(int picture, const qv_rect* rect, float alpha) {
  return m_output.DrawPicture(picture, rect, alpha);
}
int CNetStreamPlay::DrawingChanged() { return m_output.DrawingChanged(); }

// The calls from here on go to m_sound, which Decode also feeds with the audio it fetched, outside
// m_frameMutex; so they do not wait for the frame queue either. Changing to forward or backward
// play restarts the instance, which closes the sound; SetPlayMode saves the sound state before and
// restores it afterwards.
int CNetStreamPlay::OpenSound() { return m_sound.Open(); }
int CNetStreamPlay::CloseSound() { return m_sound.Close(); }
// No range is applied here; the number reaches m_sound as given.
int CNetStreamPlay::SetPlayVolume_s(int volume) { return m_sound.SetVolume(volume); }
int CNetStreamPlay::GetPlayVolume_s() { return m_sound.GetVolume(); }
int CNetStreamPlay::SetMute_s(bool mute) { return m_sound.SetMute(mute); }
int CNetStreamPlay::GetMute_s() { return m_sound.GetMute(); }
