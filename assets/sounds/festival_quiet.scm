;; Our Italian diphone voices are recorded hot: their LPC resynthesis overflows 16 bits on loud
;; vowels and the samples wrap around (sharp crackles). Before the units are joined, each diphone
;; is scaled down once; the voice keeps one copy of every diphone, so a diphone already scaled is
;; never scaled again and every word gets the same gain.
(set! brenvola_quieted_diphones nil)
(set! brenvola_diphone_gain 0.35)

(define (brenvola_quiet_units utt)
  (mapcar
   (lambda (unit)
     (if (not (member_string (item.name unit) brenvola_quieted_diphones))
         (begin
           (wave.rescale (item.feat unit 'sig) brenvola_diphone_gain)
           (set! brenvola_quieted_diphones (cons (item.name unit) brenvola_quieted_diphones)))))
   (utt.relation.items utt 'Unit))
  utt)

;; Festival's own UniSyn synthesis, with the scaling step added after the diphones are fetched.
(defSynthType UniSyn
  (defvar UniSyn_module_hooks nil)
  (Param.def "unisyn.window_name" "hanning")
  (Param.def "unisyn.window_factor" 1.0)
  (Parameter.def 'us_sigpr 'lpc)
  (apply_hooks UniSyn_module_hooks utt)
  (us_get_diphones utt)
  (brenvola_quiet_units utt)
  (us_unit_concat utt)
  (if (not (member 'f0 (utt.relationnames utt)))
      (targets_to_f0 utt))
  (if (utt.relation.last utt 'Segment)
      (set! pm_end (+ (item.feat (utt.relation.last utt 'Segment) "end") 0.02))
      (set! pm_end 0.02))
  (us_f0_to_pitchmarks utt 'f0 'TargetCoef pm_end)
  (us_mapping utt 'segment_single)
  (us_generate_wave utt (Parameter.get 'us_sigpr) 'analysis_period)
  utt)

;; Speaks TEXT into FILE (a RIFF WAV at the voice's own rate).
(define (brenvola_say text file)
  (utt.save.wave (utt.synth (eval (list 'Utterance 'Text text))) file 'riff))
