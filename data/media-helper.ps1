# Orvisk media helper: prints one compact JSON line per poll with what Windows plays now.
# The program fills in __PID__ (its process id; the helper ends with it) and __ART__ (where the
# cover goes). Every error is swallowed: without the media session API the lines say "nothing".
$ErrorActionPreference = 'SilentlyContinue'
[Console]::OutputEncoding = [System.Text.Encoding]::UTF8
Add-Type -AssemblyName System.Runtime.WindowsRuntime

$asTask = ([System.WindowsRuntimeSystemExtensions].GetMethods() | Where-Object {
    $_.Name -eq 'AsTask' -and $_.GetParameters().Count -eq 1 -and
    $_.GetParameters()[0].ParameterType.Name -eq 'IAsyncOperation`1' })[0]
function Await($op, [Type]$type) {
  $task = $asTask.MakeGenericMethod($type).Invoke($null, @($op))
  $task.Wait() | Out-Null
  $task.Result
}

[Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager, Windows.Media.Control, ContentType = WindowsRuntime] | Out-Null
[Windows.Media.Control.GlobalSystemMediaTransportControlsSessionMediaProperties, Windows.Media.Control, ContentType = WindowsRuntime] | Out-Null
[Windows.Storage.Streams.IRandomAccessStreamWithContentType, Windows.Storage.Streams, ContentType = WindowsRuntime] | Out-Null
[Windows.Storage.Streams.DataReader, Windows.Storage.Streams, ContentType = WindowsRuntime] | Out-Null
[Windows.Storage.Streams.InputStreamOptions, Windows.Storage.Streams, ContentType = WindowsRuntime] | Out-Null

$artErr = ''
$lastKey = ''
$artPath = '__ART__'
$fastPath = Join-Path (Split-Path -Parent $artPath) 'media-fast'
$artSeq = 0
$artSaved = $false
$attempts = 0
$polls = 0
$parentPid = __PID__
$manager = Await ([Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager]::RequestAsync()) ([Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager])

function Read-Way1($thumb) {
  $stream = Await ($thumb.OpenReadAsync()) ([Windows.Storage.Streams.IRandomAccessStreamWithContentType])
  $inStream = [Windows.Storage.Streams.IInputStream]$stream
  $adapter = [System.IO.WindowsRuntimeStreamExtensions].GetMethod('AsStreamForRead', [Type[]]@([Windows.Storage.Streams.IInputStream]))
  $net = $adapter.Invoke($null, @($inStream))
  $mem = New-Object System.IO.MemoryStream
  $net.CopyTo($mem)
  $net.Dispose()
  $stream.Dispose()
  , $mem.ToArray()
}

function Read-Way2($thumb) {
  $stream = Await ($thumb.OpenReadAsync()) ([Windows.Storage.Streams.IRandomAccessStreamWithContentType])
  $ctor = [Windows.Storage.Streams.DataReader].GetConstructor([Type[]]@([Windows.Storage.Streams.IInputStream]))
  $reader = $ctor.Invoke(@([Windows.Storage.Streams.IInputStream]$stream))
  $reader.InputStreamOptions = [Windows.Storage.Streams.InputStreamOptions]::Partial
  $all = New-Object System.Collections.Generic.List[byte]
  for ($i = 0; $i -lt 64; $i++) {
    $n = Await ($reader.LoadAsync(65536)) ([UInt32])
    if ($n -eq 0) { break }
    $chunk = New-Object byte[] $n
    $reader.ReadBytes($chunk)
    $all.AddRange($chunk)
  }
  $reader.Dispose()
  $stream.Dispose()
  , $all.ToArray()
}

function Save-Cover($props) {
  $script:attempts++
  if ($null -eq $props.Thumbnail) { $script:artErr = 'kein Bild von der App'; return }
  $bytes = $null
  $fails = @()
  try { $bytes = Read-Way1 $props.Thumbnail } catch { $fails += ('Weg 1: ' + $_.Exception.InnerException.Message + ' ' + $_.Exception.Message) }
  if ($null -eq $bytes -or $bytes.Length -eq 0) {
    try { $bytes = Read-Way2 $props.Thumbnail } catch { $fails += ('Weg 2: ' + $_.Exception.InnerException.Message + ' ' + $_.Exception.Message) }
  }
  if ($null -ne $bytes -and $bytes.Length -gt 0) {
    [System.IO.File]::WriteAllBytes($artPath + '.tmp', $bytes)
    Move-Item -LiteralPath ($artPath + '.tmp') -Destination $artPath -Force
    $script:artSaved = $true
    $script:artSeq++
    $script:artErr = 'ok ' + $bytes.Length + ' Bytes'
  } elseif ($fails.Count -gt 0) {
    $script:artErr = $fails -join ' | '
  } else {
    $script:artErr = 'leeres Bild (Versuch ' + $script:attempts + ')'
  }
}

while ($true) {
  if ($null -eq (Get-Process -Id $parentPid -ErrorAction SilentlyContinue)) { break }
  $line = [ordered]@{ playing = $false; title = ''; artist = ''; status = ''; app = ''; pos = 0; end = 0; upd = 0; art = 0; hasArt = $false }
  $session = $null
  if ($null -ne $manager) {
    foreach ($s in $manager.GetSessions()) {
      if ($s.GetPlaybackInfo().PlaybackStatus -eq 'Playing') { $session = $s; break }
    }
    if ($null -eq $session) { $session = $manager.GetCurrentSession() }
  }
  if ($null -ne $session) {
    $status = [string]$session.GetPlaybackInfo().PlaybackStatus
    $line.status = $status
    $line.playing = ($status -eq 'Playing')
    $line.app = [string]$session.SourceAppUserModelId
    $props = Await ($session.TryGetMediaPropertiesAsync()) ([Windows.Media.Control.GlobalSystemMediaTransportControlsSessionMediaProperties])
    if ($null -ne $props) {
      $line.title = [string]$props.Title
      $line.artist = [string]$props.Artist
      $key = $line.title + '|' + $line.artist + '|' + $line.app
      $polls++
      $retry = (-not $artSaved) -and ($attempts -lt 20) -and ($polls % 3 -eq 0)
      if ($key -ne $lastKey) {
        $lastKey = $key
        $attempts = 0
        $artSaved = $false
        $artSeq++
        Save-Cover $props
      } elseif ($retry) {
        Save-Cover $props
      }
    }
    $line.art = $artSeq
    $line.hasArt = $artSaved
    $line.artErr = $artErr
    $tl = $session.GetTimelineProperties()
    $line.pos = $tl.Position.TotalSeconds
    $line.end = $tl.EndTime.TotalSeconds
    $line.upd = $tl.LastUpdatedTime.ToUnixTimeMilliseconds()
  }
  [Console]::Out.WriteLine(($line | ConvertTo-Json -Compress))
  [Console]::Out.Flush()
  $fast = Get-Item -LiteralPath $fastPath -ErrorAction SilentlyContinue
  if ($null -ne $fast -and ((Get-Date) - $fast.LastWriteTime).TotalSeconds -lt 15) {
    Start-Sleep -Milliseconds 300
  } else {
    Start-Sleep -Milliseconds 1000
  }
}
