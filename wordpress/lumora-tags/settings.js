// Settings, Lumora: a keyword file chosen here is read by the core (the
// panel's WebAssembly module) before anything is sent; a problem shows by
// row and column and nothing is saved; a list that reads is sent as the
// core writes it.
( function ( settings, i18n ) {
	'use strict';
	const { __, _n, sprintf } = i18n;
	const $ = ( id ) => document.getElementById( id );
	const file = $( 'lumora-keywords-file' ),
		text = $( 'lumora-keywords-text' ),
		parsed = $( 'lumora-keywords-rows' );
	const save = $( 'lumora-keywords-save' );
	const say = ( status, alert ) => {
		$( 'lumora-settings-status' ).textContent = status;
		$( 'lumora-settings-alert' ).textContent = alert;
	};
	const module = window.lumoraCore();
	const ready = module.load( settings.module );
	const categories = ( rows ) =>
		sprintf(
			/* translators: 1: the number of categories, 2: their names */
			_n(
				'%1$d category: %2$s',
				'%1$d categories: %2$s',
				rows.length,
				'lumora-tags'
			),
			rows.length,
			rows.join( '، ' )
		);
	ready.then( () => {
		if ( ! settings.keywords ) {
			return;
		}
		const read = module.readKeywords(
			new TextEncoder().encode( settings.keywords )
		);
		if ( ! read.problem ) {
			$( 'lumora-keywords-in-use' ).append(
				' ',
				categories( module.rows() )
			);
		}
	} );
	file.addEventListener( 'change', async () => {
		save.disabled = true;
		text.value = '';
		parsed.value = '';
		const [ chosen ] = file.files;
		if ( ! chosen ) {
			return;
		}
		await ready;
		const read = module.readKeywords(
			new Uint8Array( await chosen.arrayBuffer() )
		);
		if ( read.problem ) {
			say( '', `${ chosen.name }: ${ read.problem }` );
			return;
		}
		text.value = new TextDecoder( 'utf-8', { ignoreBOM: true } ).decode(
			module.keywordFile()
		);
		// The list's rows as the core parsed them, for the site's own tagging.
		parsed.value = JSON.stringify( module.listRows() );
		say(
			sprintf(
				/* translators: 1: the file's name, 2: its encoding (UTF-8, UTF-16 or Windows-1256), 3: its categories */
				__(
					'%1$s reads well as %2$s: %3$s. Save it to use it.',
					'lumora-tags'
				),
				chosen.name,
				read.encoding,
				categories( module.rows() )
			),
			''
		);
		save.disabled = false;
	} );
} )( window.lumoraTags, window.wp.i18n );
