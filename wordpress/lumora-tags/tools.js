// Tools, Lumora duplicate tags: the site's tags read by the core, its groups
// of the same tag one a row, each with the tag to keep (the core's choice
// first, the user's to change), and the checked groups merged by the core
// through the site, in the order lumora-tags merges them.
( function ( wp, settings ) {
	'use strict';
	const { __, _n, sprintf } = wp.i18n;
	const { module, toSite, ready } = settings.panel;
	const $ = ( id ) => document.getElementById( id );
	const table = $( 'lumora-duplicates' );
	const body = table.tBodies[ 0 ];
	const merge = $( 'lumora-merge' );
	const progress = $( 'lumora-merge-progress' );
	const status = $( 'lumora-duplicates-status' );
	let groups = [];

	// One literal, as translation tools read it.
	$( 'lumora-duplicates-about' ).textContent = __(
		'Tags that differ only in Arabic or Persian yeh and kaf, digits, vowel marks, tatweel, or a zero-width non-joiner for a space are one tag. Merging puts the kept tag on every post that has another spelling, then deletes that spelling; its address leads to the kept tag.',
		'lumora-tags'
	);
	$( 'lumora-duplicates-merge-column' ).textContent = __(
		'Merge',
		'lumora-tags'
	);
	$( 'lumora-duplicates-keep-column' ).textContent = __(
		'Tag to keep',
		'lumora-tags'
	);
	merge.textContent = __( 'Merge the checked groups', 'lumora-tags' );
	progress.setAttribute( 'aria-label', __( 'Merging', 'lumora-tags' ) );

	const tagText = ( tag ) =>
		sprintf(
			/* translators: 1: a tag's name, 2: its id, 3: the number of its published posts */
			_n(
				'%1$s (%2$d, %3$d post)',
				'%1$s (%2$d, %3$d posts)',
				tag.count,
				'lumora-tags'
			),
			tag.name,
			tag.id,
			tag.count
		);

	// One group: its check box, then a choice of each of its tags.
	function row( group, g ) {
		const tr = document.createElement( 'tr' );
		const checkCell = document.createElement( 'td' );
		const check = document.createElement( 'input' );
		check.type = 'checkbox';
		check.name = 'lumora-group[]';
		check.value = String( g );
		check.checked = true;
		check.setAttribute(
			'aria-label',
			sprintf(
				/* translators: %s: the name of the tag kept */
				__( 'Merge the group of %s', 'lumora-tags' ),
				group.keep.name
			)
		);
		checkCell.append( check );
		const tagsCell = document.createElement( 'td' );
		tagsCell.setAttribute( 'role', 'radiogroup' );
		tagsCell.setAttribute(
			'aria-label',
			__( 'Tag to keep', 'lumora-tags' )
		);
		for ( const tag of [ group.keep, ...group.merge ] ) {
			const label = document.createElement( 'label' );
			const choice = document.createElement( 'input' );
			choice.type = 'radio';
			choice.name = `lumora-keep-${ g }`;
			choice.value = String( tag.id );
			choice.checked = tag === group.keep;
			const name = document.createElement( 'bdi' );
			name.textContent = tagText( tag );
			label.append( choice, ' ', name );
			tagsCell.append( label );
		}
		tr.append( checkCell, tagsCell );
		return tr;
	}

	// The table is busy while the site's tags are read or merged.
	const busy = ( is ) => table.setAttribute( 'aria-busy', String( is ) );

	async function read() {
		merge.disabled = true;
		status.textContent = __( "Reading the site's tags…", 'lumora-tags' );
		const outcome = await module.readGroups( toSite );
		if ( outcome.end !== 'done' ) {
			status.textContent = outcome.message;
			return;
		}
		groups = outcome.groups;
		body.replaceChildren( ...groups.map( row ) );
		status.textContent = sprintf(
			/* translators: 1: the number of groups, 2: the number of tags in them */
			_n(
				'%1$d group of the same tag, %2$d tags in all.',
				'%1$d groups of the same tag, %2$d tags in all.',
				groups.length,
				'lumora-tags'
			),
			groups.length,
			outcome.tags
		);
		merge.disabled = groups.length === 0;
	}

	function showProgress( { posts, total } ) {
		progress.setAttribute( 'aria-valuenow', String( posts ) );
		progress.setAttribute(
			'aria-valuemax',
			String( Math.max( total, posts ) )
		);
		progress.firstChild.style.width = `${
			total ? ( 100 * posts ) / Math.max( total, posts ) : 0
		}%`;
	}

	merge.addEventListener( 'click', async () => {
		const chosen = [
			...body.querySelectorAll( 'input[name="lumora-group[]"]:checked' ),
		].map( ( box ) => {
			const group = groups[ Number( box.value ) ];
			const keep = Number(
				body.querySelector(
					`input[name="lumora-keep-${ box.value }"]:checked`
				).value
			);
			return {
				keep,
				merge: [ group.keep, ...group.merge ]
					.filter( ( tag ) => tag.id !== keep )
					.map( ( tag ) => tag.id ),
			};
		} );
		if ( ! chosen.length ) {
			return;
		}
		busy( true );
		merge.disabled = true;
		progress.hidden = false;
		showProgress( { posts: 0, total: 0 } );
		status.textContent = __( 'Merging…', 'lumora-tags' );
		const outcome = await module.mergeTags( chosen, toSite, {
			onProgress: showProgress,
		} );
		const lines = [
			sprintf(
				/* translators: 1: the number of posts changed, 2: the number of tags deleted */
				__(
					'%1$d posts changed, %2$d merged tags deleted.',
					'lumora-tags'
				),
				outcome.changed,
				outcome.deleted
			),
		];
		for ( const failed of outcome.failed ) {
			lines.push(
				sprintf(
					/* translators: 1: a post's id, 2: what the site said */
					__( 'Post %1$d was not changed: %2$s', 'lumora-tags' ),
					failed.post,
					failed.message
				)
			);
		}
		for ( const kept of outcome.kept ) {
			lines.push(
				sprintf(
					/* translators: 1: a merged tag left on the site, with its id and posts, 2: why */
					__( 'Kept %1$s: %2$s', 'lumora-tags' ),
					tagText( kept ),
					kept.why
				)
			);
		}
		lines.push( ...outcome.notes );
		if ( outcome.end !== 'done' ) {
			lines.push( outcome.message );
		}
		await read();
		status.textContent = lines.join( ' ' );
		busy( false );
	} );

	busy( true );
	ready.then( read ).then( () => busy( false ) );

	// Old posts, tagged by the site in the background: started and stopped
	// here, followed while the page is open; it goes on when it is closed.
	const start = $( 'lumora-backfill-start' );
	if ( ! start ) {
		return;
	}
	const stop = $( 'lumora-backfill-stop' );
	const bar = $( 'lumora-backfill-progress' );
	const said = $( 'lumora-backfill-status' );
	let again;
	// Numbers in the admin's own digits, as the bulk dialog writes them.
	const digits = new Intl.NumberFormat(
		document.documentElement.lang || undefined,
		{ useGrouping: false }
	);
	const backfill = async ( method ) => {
		clearTimeout( again );
		const run = await wp.apiFetch( {
			path: '/lumora-tags/v1/backfill',
			method,
		} );
		bar.setAttribute( 'aria-valuenow', String( run.done ) );
		bar.setAttribute( 'aria-valuemax', String( run.total ) );
		bar.firstChild.style.width = `${
			run.total ? ( 100 * run.done ) / run.total : 0
		}%`;
		said.textContent = sprintf(
			/* translators: 1: the old posts done, 2: the old posts without a tag there were */
			__( '%1$s of %2$s old posts done.', 'lumora-tags' ),
			digits.format( run.done ),
			digits.format( run.total )
		);
		if ( run.running ) {
			said.textContent += ` ${ __(
				'The site goes on even if this page is closed.',
				'lumora-tags'
			) }`;
		}
		start.disabled = run.running;
		stop.disabled = ! run.running;
		if ( run.running ) {
			again = setTimeout( () => backfill( 'GET' ), 2000 );
		}
	};
	start.addEventListener( 'click', () => backfill( 'POST' ) );
	stop.addEventListener( 'click', () => backfill( 'DELETE' ) );
	backfill( 'GET' );
} )( window.wp, window.lumoraTags );
